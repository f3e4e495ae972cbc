/*
 * Exercises the SupPrefs settings store through its free functions: GetPref and PutPref read and
 * rewrite a key=value file, IsOn reads a value as a flag, PrefFileName names the file only once it
 * exists, WriteFirstRunDefaults seeds it, and Batch gathers writes into one rewrite. Each test
 * prepares bytes on disk with writeSettings, calls the store, then checks the exact bytes with
 * readSettings or settingsLines. Helpers from the support headers set up a fixed clock, a file
 * size cap, a read-only folder tried from an unprivileged child, and a count of file replacements.
 */
#include "core/SupPrefs.h"
#include "framework/Application.h"
#include "support/FileReplacements.h"
#include "support/FileSizeLimit.h"
#include "support/MockClock.h"
#include "support/TestEnvironment.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <unistd.h>

using namespace SupPrefs;

// The fixture adds nothing of its own to SettingsTest.
class SupPrefsTest : public SettingsTest
{
};

TEST_F(SupPrefsTest, FirstRunWritesThe48DefaultsInOrderFromOneClockReading)
{
    // A fixed clock makes the first run predictable: 09:30:59 becomes Time "0930" with the seconds
    // dropped, and the date gives OnDay=7, OnMonth=3, OnYear=2009.
    MockClock clock(QDateTime(QDate(2009, 3, 7), QTime(9, 30, 59)));
    // Before the first write there is no file, so PrefFileName is empty; afterwards it names the
    // settings file.
    EXPECT_EQ(PrefFileName(), QString());
    WriteFirstRunDefaults();
    EXPECT_EQ(PrefFileName(), settingsFile());

    // Twelve fixed records come first, in this order; each entry word then adds three records, and
    // "On" also adds its three date records.
    QStringList expected = {
        "FirstTime=True",  "ShowPrefsOnStart=True", "AddToLogInItems=False", "Confirm=True",
        "Beep=True",       "BeepMore=False",        "AutoClose=False",       "AutoCloseMin=0",
        "AutoCloseSec=45", "Prevent=False",         "Cancel=False",          "AskWhenManual=True"};
    for (const char* word : kEntryWords) {
        const QString x = QString::fromLatin1(word);
        expected << x + "=False" << x + "Action=0" << x + "Time=0930";
        if (x == "On")
            expected << "OnDay=7"
                     << "OnMonth=3"
                     << "OnYear=2009";
    }
    // Guards the arithmetic: 12 fixed, plus 3 per word, plus 3 date records comes to 48 only when
    // kEntryWords holds 11 words.
    ASSERT_EQ(expected.size(), 48);
    EXPECT_EQ(settingsLines(), expected);
}

TEST_F(SupPrefsTest, ReadsAndWritesFromTableOfFileFixtures)
{
    // Each row gives the starting file bytes, a key to read with its expected value, a key and
    // value to write, and the exact bytes the file must hold afterwards.
    const struct
    {
        const char* what;
        QByteArray file;
        const char* readKey;
        const char* readValue;
        const char* putKey;
        const char* putValue;
        // After a rewrite every line ends in "\n" whatever ending it had, and a leading byte-order
        // mark is gone. A replaced record keeps the key spelling found in the file, while an
        // appended or inserted one uses the caller's spelling.
        QByteArray after;
    } cases[] = {
        {"empty file", "", "Beep", "", "Beep", "True", "Beep=True\n"},
        {"key in other letter case", "Beep=True\nConfirm=False\n", "bEEP", "True", "CONFIRM",
         "True", "Beep=True\nConfirm=True\n"},
        {"second '=' ignored on reading, its line kept by a rewrite", "Beep=True=junk\nCancel=x\n",
         "Beep", "True", "Cancel", "False", "Beep=True=junk\nCancel=False\n"},
        {"a written record loses what followed its second '='", "Beep=True=junk\nCancel=x\n",
         "Beep", "True", "Beep", "False", "Beep=False\nCancel=x\n"},
        {"first of two records wins, second kept", "Beep=True\nBeep=False\n", "Beep", "True",
         "beep", "no", "Beep=no\nBeep=False\n"},
        {"new key appended", "A=1\nB=2", "B", "2", "C", "3", "A=1\nB=2\nC=3\n"},
        {"CRLF line ends", "Beep=True\r\nConfirm=False\r\n", "Beep", "True", "Confirm", "True",
         "Beep=True\nConfirm=True\n"},
        {"CR line ends", "Beep=True\rConfirm=False\rCancel=x\r", "Cancel", "x", "Confirm", "True",
         "Beep=True\nConfirm=True\nCancel=x\n"},
        {"mixed line ends", "A=1\rB=2\r\nC=3\nD=4", "C", "3", "D", "5", "A=1\nB=2\nC=3\nD=5\n"},
        {"CR CR is an empty line between", "A=1\r\rB=2\r", "B", "2", "A", "0", "A=0\n\nB=2\n"},
        {"byte-order mark before the first key",
         "\xEF\xBB\xBF"
         "Beep=True\nConfirm=x\n",
         "Beep", "True", "beep", "False", "Beep=False\nConfirm=x\n"},
        {"byte-order mark and CR line ends",
         "\xEF\xBB\xBF"
         "Beep=True\rA=1\r",
         "Beep", "True", "A", "2", "Beep=True\nA=2\n"},
        {"line without '=' kept and writes still work", "Beep=True\njunk line\n\nConfirm=x\n",
         "Confirm", "x", "Confirm", "True", "Beep=True\njunk line\n\nConfirm=True\n"},
        {"line without '=' equal to the key ends the search; a write goes before it",
         "Beep\nBeep=True\n", "Beep", "", "Beep", "False", "Beep=False\nBeep\nBeep=True\n"},
        {"line without '=' equal to the key in another case", "A=1\nbEEP\n", "Beep", "", "BEEP",
         "True", "A=1\nBEEP=True\nbEEP\n"},
        {"record before a line without '=' equal to the key is the one written",
         "Beep=True\nBeep\n", "Beep", "True", "Beep", "False", "Beep=False\nBeep\n"},
        {"value may be empty", "Beep=\n", "Beep", "", "Beep", "", "Beep=\n"},
        {"spaces belong to key and value", "Beep = True\n", "Beep", "", "Beep ", " x",
         "Beep = x\n"},
    };
    // Each row starts from its own file, so no row depends on another; the last check confirms
    // that PutPref and GetPref agree.
    for (const auto& c : cases) {
        writeSettings(c.file);
        EXPECT_EQ(GetPref(c.readKey), QString::fromLatin1(c.readValue)) << c.what;
        PutPref(c.putKey, c.putValue);
        EXPECT_EQ(readSettings().toStdString(), c.after.toStdString()) << c.what;
        // What was written is what is read.
        EXPECT_EQ(GetPref(c.putKey), QString::fromLatin1(c.putValue)) << c.what;
    }
}

TEST_F(SupPrefsTest, MissingFolderIsMadeByTheFirstWriteAndMissingFileStartsWithOneRecord)
{
    // The fixture starts with no settings folder. A read must not create it; only the first
    // PutPref does, and with no file it writes a single record.
    EXPECT_FALSE(QDir(settingsFolder()).exists());
    EXPECT_EQ(GetPref("Beep"), QString());
    EXPECT_FALSE(QDir(settingsFolder()).exists()) << "a read makes no folder";
    PutPref("Beep", "True");
    EXPECT_EQ(readSettings(), "Beep=True\n");
}

TEST_F(SupPrefsTest, AskingWhetherTheFileExistsCreatesNoFolder)
{
    // PrefFileName only reports; calling it with nothing on disk leaves the folder absent.
    EXPECT_EQ(PrefFileName(), QString());
    EXPECT_FALSE(QFileInfo::exists(settingsFolder()));
}

TEST_F(SupPrefsTest, FileDeletedBetweenCalls)
{
    writeSettings("Beep=True\nConfirm=True\n");
    ASSERT_EQ(GetPref("Confirm"), "True");
    // The file is removed behind the store's back. Reads then find nothing, and the next write
    // starts a fresh file, so none of the earlier records come back.
    QFile::remove(settingsFile());
    EXPECT_EQ(GetPref("Confirm"), QString());
    EXPECT_EQ(PrefFileName(), QString());
    PutPref("Cancel", "False");
    EXPECT_EQ(readSettings(), "Cancel=False\n");
}

TEST_F(SupPrefsTest, FolderThatCannotBeCreatedFailsSilently)
{
    // A plain file where the folder belongs: no user, root included, can create the folder.
    QFile blocker(settingsFolder());
    // A regular file in the folder's place makes every create fail. All calls must return empty or
    // do nothing, and the blocking file must stay a file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(PrefFileName(), QString());
    EXPECT_EQ(GetPref("Beep"), QString());
    PutPref("Beep", "True");
    EXPECT_TRUE(QFileInfo(settingsFolder()).isFile());
    WriteFirstRunDefaults(); // every write fails, none crashes
    EXPECT_EQ(PrefFileName(), QString());
}

TEST_F(SupPrefsTest, UnwritableFolderLeavesTheFileAsItWas)
{
    writeSettings("Beep=True\n");
    // The folder is left readable and enterable but not writable. Because root ignores these bits,
    // the check runs in an unprivileged child, and its return code carries the outcome.
    QFile::setPermissions(settingsFolder(), QFile::ReadOwner | QFile::ExeOwner);
    const int failed = RunUnprivileged(tempPath(), [this] {
        if (QFile(settingsFolder() + "/probe").open(QIODevice::WriteOnly))
            return 2; // the folder must not be writable for this test to mean anything
        PutPref("Beep", "False");
        // The failed write must leave both the value and the file's bytes unchanged.
        return GetPref("Beep") == "True" && readSettings() == "Beep=True\n" ? 0 : 1;
    });
    EXPECT_EQ(failed, 0) << "2: the folder was writable; 1: the file changed; -1: no child";
}

TEST_F(SupPrefsTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    QByteArray old;
    // The 48 lines come to well over 100 bytes, so under the cap below no rewrite can complete.
    for (int i = 0; i < 48; ++i)
        old += "Key" + QByteArray::number(i) + "=value number " + QByteArray::number(i) + "\n";
    writeSettings(old);

    // Files may not grow past 100 bytes: the rewrite fails partway, as on a full disk. This
    // binds root too. The limit's signal is left as it is: it must not end the program.
    FileSizeLimit limit(100);
    // While the cap holds, this PutPref fails partway. The checks that follow require the old
    // bytes intact and no other file left in the folder.
    ASSERT_TRUE(limit.set());
    PutPref("Key47", "changed");
    limit.release();

    EXPECT_EQ(readSettings(), old);
    EXPECT_EQ(QDir(settingsFolder()).entryList(QDir::Files), QStringList{"Vellomar.prefs"})
        << "no temporary file left behind";
    // Once the cap is lifted the same write succeeds, so the failed attempt left nothing that
    // blocks later writes.
    PutPref("Key47", "changed");
    EXPECT_EQ(GetPref("Key47"), "changed");
}

TEST_F(SupPrefsTest, BinaryJunkAndVeryLongLinesDoNotBreakReadsOrWrites)
{
    // A fixed seed gives the same junk on every run. Random bytes can include newlines, carriage
    // returns and '=', so the junk splits into many odd lines around the real records.
    QRandomGenerator rng(42);
    QByteArray junk;
    for (int i = 0; i < 20000; ++i)
        junk += char(rng.bounded(256));
    // Half the size a settings file may have.
    const QByteArray longLine = "Long=" + QByteArray(512 * 1024, 'x');
    writeSettings(junk + "\nBeep=True\n" + longLine + "\n" + junk);

    EXPECT_EQ(GetPref("Beep"), "True");
    // The long value keeps its full length both before and after the two rewrites, so long lines
    // pass through whole.
    EXPECT_EQ(GetPref("Long").size(), 512 * 1024);
    PutPref("Confirm", "True");
    PutPref("Beep", "False");
    EXPECT_EQ(GetPref("Confirm"), "True");
    EXPECT_EQ(GetPref("Beep"), "False");
    EXPECT_EQ(GetPref("Long").size(), 512 * 1024);
    // A new key is appended after the trailing junk, at the very end of the file.
    EXPECT_TRUE(readSettings().endsWith("Confirm=True\n"));
}

TEST_F(SupPrefsTest, ExecutableSuffixesShareOneSettingsFile)
{
    writeSettings("Beep=True\n");
    // Names with ".exe" in any letter case, a Debug suffix, or both must all lead to the same
    // settings file.
    for (const char* name : {"Vellomar", "Vellomar.exe", "Vellomar.EXE", "Vellomar.Debug",
                             "Vellomar.debug", "Vellomar.Debug.exe"}) {
        fw::Application::SetExecutableFileForTesting(tempPath() + "/bin/" + name);
        EXPECT_EQ(PrefFileName(), settingsFile()) << name;
        EXPECT_EQ(GetPref("Beep"), "True") << name;
    }
}

TEST_F(SupPrefsTest, BooleanSettingIsOnOnlyForTrueInAnyLetterCase)
{
    // Only "True" counts as on, in any letter case. "yes", an empty value, a leading space and a
    // missing key are all off.
    writeSettings("A=True\nB=TRUE\nC=true\nD=False\nE=yes\nF=\nG= True\n");
    for (const char* on : {"A", "B", "C"})
        EXPECT_TRUE(IsOn(on)) << on;
    for (const char* off : {"D", "E", "F", "G", "Missing"})
        EXPECT_FALSE(IsOn(off)) << off;
}

TEST_F(SupPrefsTest, ABatchLeavesWhatTheSameWritesOneByOneLeaveInOneWrite)
{
    // A null QByteArray means no file at all, which is a different case from an empty file.
    const QByteArray files[] = {
        QByteArray(), // no file yet
        "",
        "Beep=True\nconfirm=False\nBeep=second\n",
        "junk\nBeep\nBeep=True\n\nA=1=2\n",
        "\xEF\xBB\xBF"
        "A=1\rB=2\r\n",
    };
    // Some keys repeat in another letter case (Beep/BEEP, New/new), so a batch must merge them the
    // same way one-by-one writes do; for example, New=1 followed by new=2 leaves a single New=2.
    const std::pair<const char*, const char*> writes[] = {
        {"Confirm", "True"}, {"Beep", "False"}, {"New", "1"}, {"BEEP", "x"},
        {"new", "2"},        {"A", ""},         {"Z", "z"},
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.isNull() ? "no file" : file.toStdString());
        // Resets the disk to the starting state: it removes the file, then rewrites it unless the
        // case means "no file".
        const auto start = [&] {
            QFile::remove(settingsFile());
            if (!file.isNull())
                writeSettings(file);
        };
        start();
        for (const auto& [key, value] : writes)
            PutPref(key, value);
        const QByteArray oneByOne = readSettings();

        start();
        // watch.take() must report 1 at the end, meaning the whole batch reached the disk in a
        // single write.
        FileReplacements watch(settingsFolder(), "Vellomar.prefs");
        {
            Batch batch;
            for (const auto& [key, value] : writes) {
                PutPref(key, value);
                // Reads made during a batch must already see the values that are still pending.
                EXPECT_EQ(GetPref(key), QString::fromLatin1(value)) << "read while gathering";
            }
            EXPECT_EQ(readSettings(), file) << "nothing written before the batch ends";
            // During the batch, PrefFileName still reports no file when none existed at the start.
            EXPECT_EQ(PrefFileName().isEmpty(), file.isNull());
        }
        EXPECT_EQ(readSettings().toStdString(), oneByOne.toStdString());
        EXPECT_EQ(watch.take(), 1);
    }
}

TEST_F(SupPrefsTest, CommitWritesAtOnceAndLaterWritesGoOneByOne)
{
    writeSettings("A=1\n");
    // A Batch made while another is open joins it; closing the inner one writes nothing.
    Batch batch;
    PutPref("A", "2");
    {
        Batch joined; // joins the batch; its end writes nothing yet
        PutPref("B", "3");
    }
    EXPECT_EQ(readSettings(), "A=1\n");
    // Commit writes at once. After that the batch no longer gathers, so C=4 reaches the file
    // immediately even though the batch is still in scope.
    batch.Commit();
    EXPECT_EQ(readSettings(), "A=2\nB=3\n");
    PutPref("C", "4");
    EXPECT_EQ(readSettings(), "A=2\nB=3\nC=4\n");
}

TEST_F(SupPrefsTest, FirstRunIsOneWrite)
{
    // The folder must exist before the replacement counter can watch it; valid() checks that it
    // does.
    QDir().mkpath(settingsFolder());
    FileReplacements writes(settingsFolder(), "Vellomar.prefs");
    ASSERT_TRUE(writes.valid());
    WriteFirstRunDefaults();
    EXPECT_EQ(settingsLines().size(), 48);
    EXPECT_EQ(writes.take(), 1);
}

// Lines a write does not change go out exactly as they came in, whatever "=" they hold; how a
// value is read stays as it was (up to a second "=").
TEST_F(SupPrefsTest, LinesAWriteDoesNotChangeStayByteForByte)
{
    // Each kept line holds several '=' signs or bytes outside ASCII, and a rewrite must not alter
    // any of them.
    const QByteArray kept = "Url=https://x.example/?a=1&b=2\n"
                            "Note=a=b=c\n"
                            "# a comment = with = signs\n"
                            "unknown key=\xC3\xA9=\xFF=\n"
                            "  spaced = x = y  \n"
                            "=starts with =\n";
    writeSettings(kept + "Confirm=False\n");
    EXPECT_EQ(GetPref("Url"), "https://x.example/?a");
    EXPECT_EQ(GetPref("Note"), "a");
    PutPref("Confirm", "True");
    EXPECT_EQ(readSettings().toStdString(), (kept + "Confirm=True\n").toStdString());
    PutPref("New", "1");
    EXPECT_EQ(readSettings().toStdString(), (kept + "Confirm=True\nNew=1\n").toStdString());
    {
        Batch batch; // a save's writes keep them too
        PutPref("Confirm", "False");
        PutPref("New", "2");
    }
    EXPECT_EQ(readSettings().toStdString(), (kept + "Confirm=False\nNew=2\n").toStdString());
}

TEST_F(SupPrefsTest, ALineBreakInAValueIsWrittenAsASpace)
{
    const struct
    {
        const char* value;
        const char* stored;
    } cases[] = {
        {"5\nPrevent=True", "5 Prevent=True"},
        {"5\r\nPrevent=True", "5 Prevent=True"},
        {"5\rPrevent=True", "5 Prevent=True"},
        {"\n\n", "  "},
        {"a\r\rb", "a  b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        writeSettings("OnDay=7\nOnMonth=3\n");
        // Each line break becomes a single space: a "\r\n" pair counts as one break, while each
        // lone "\r" or "\n" counts as one. Without this, a value could add a record of its own,
        // which the Prevent check below rules out.
        PutPref("OnDay", c.value);
        EXPECT_EQ(readSettings().toStdString(), "OnDay=" + std::string(c.stored) + "\nOnMonth=3\n");
        EXPECT_EQ(GetPref("Prevent"), "");
        {
            Batch batch;
            PutPref("New", c.value);
            EXPECT_EQ(GetPref("New"), c.stored) << "read while gathering";
        }
        // Three lines remain, OnDay, OnMonth and New, so no value added a line.
        EXPECT_EQ(settingsLines().size(), 3);
    }
}
