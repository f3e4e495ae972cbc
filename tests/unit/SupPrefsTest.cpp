#include "core/SupPrefs.h"
#include "framework/Application.h"
#include "support/MockClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace SupPrefs;

class SupPrefsTest : public SettingsTest
{
};

TEST_F(SupPrefsTest, FirstRunWritesThe48DefaultsInOrderFromOneClockReading)
{
    MockClock clock(QDateTime(QDate(2009, 3, 7), QTime(9, 30, 59)));
    EXPECT_EQ(PrefFileName(), QString());
    WriteFirstRunDefaults();
    EXPECT_EQ(PrefFileName(), settingsFile());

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
    ASSERT_EQ(expected.size(), 48);
    EXPECT_EQ(settingsLines(), expected);
}

TEST_F(SupPrefsTest, ReadsAndWritesFromTableOfFileFixtures)
{
    const struct
    {
        const char* what;
        QByteArray file;
        const char* readKey;
        const char* readValue;
        const char* putKey;
        const char* putValue;
        QByteArray after;
    } cases[] = {
        {"empty file", "", "Beep", "", "Beep", "True", "Beep=True\n"},
        {"key in other letter case", "Beep=True\nConfirm=False\n", "bEEP", "True", "CONFIRM",
         "True", "Beep=True\nConfirm=True\n"},
        {"second '=' ignored and dropped on rewrite", "Beep=True=junk\nCancel=x\n", "Beep", "True",
         "Cancel", "False", "Beep=True\nCancel=False\n"},
        {"first of two records wins, second kept", "Beep=True\nBeep=False\n", "Beep", "True",
         "beep", "no", "Beep=no\nBeep=False\n"},
        {"new key appended", "A=1\nB=2", "B", "2", "C", "3", "A=1\nB=2\nC=3\n"},
        {"CRLF line ends", "Beep=True\r\nConfirm=False\r\n", "Beep", "True", "Confirm", "True",
         "Beep=True\nConfirm=True\n"},
        {"line without '=' kept and writes still work", "Beep=True\njunk line\n\nConfirm=x\n",
         "Confirm", "x", "Confirm", "True", "Beep=True\njunk line\n\nConfirm=True\n"},
        {"line without '=' equal to the key ends the search", "Beep\nBeep=True\n", "Beep", "",
         "Beep", "False", "Beep\nBeep=False\n"},
        {"value may be empty", "Beep=\n", "Beep", "", "Beep", "", "Beep=\n"},
        {"spaces belong to key and value", "Beep = True\n", "Beep", "", "Beep ", " x",
         "Beep = x\n"},
    };
    for (const auto& c : cases) {
        writeSettings(c.file);
        EXPECT_EQ(GetPref(c.readKey), QString::fromLatin1(c.readValue)) << c.what;
        PutPref(c.putKey, c.putValue);
        EXPECT_EQ(readSettings(), c.after) << c.what;
    }
}

TEST_F(SupPrefsTest, MissingFolderIsCreatedAndMissingFileStartsWithOneRecord)
{
    EXPECT_FALSE(QDir(settingsFolder()).exists());
    EXPECT_EQ(GetPref("Beep"), QString());
    EXPECT_TRUE(QDir(settingsFolder()).exists());
    PutPref("Beep", "True");
    EXPECT_EQ(readSettings(), "Beep=True\n");
}

TEST_F(SupPrefsTest, FileDeletedBetweenCalls)
{
    writeSettings("Beep=True\nConfirm=True\n");
    ASSERT_EQ(GetPref("Confirm"), "True");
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
    QFile::setPermissions(settingsFolder(), QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(settingsFolder() + "/probe");
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "permissions do not bind this user (root)";
    }
    PutPref("Beep", "False");
    EXPECT_EQ(GetPref("Beep"), "True");
    EXPECT_EQ(readSettings(), "Beep=True\n");
}

TEST_F(SupPrefsTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    QByteArray old;
    for (int i = 0; i < 48; ++i)
        old += "Key" + QByteArray::number(i) + "=value number " + QByteArray::number(i) + "\n";
    writeSettings(old);

    // Files may not grow past 100 bytes: the rewrite fails partway, as on a full disk. This
    // binds root too.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    PutPref("Key47", "changed");
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(readSettings(), old);
    EXPECT_EQ(QDir(settingsFolder()).entryList(QDir::Files), QStringList{"Vellomar.prefs"})
        << "no temporary file left behind";
    PutPref("Key47", "changed");
    EXPECT_EQ(GetPref("Key47"), "changed");
}

TEST_F(SupPrefsTest, BinaryJunkAndVeryLongLinesDoNotBreakReadsOrWrites)
{
    QRandomGenerator rng(42);
    QByteArray junk;
    for (int i = 0; i < 20000; ++i)
        junk += char(rng.bounded(256));
    const QByteArray longLine = "Long=" + QByteArray(2 * 1024 * 1024, 'x');
    writeSettings(junk + "\nBeep=True\n" + longLine + "\n" + junk);

    EXPECT_EQ(GetPref("Beep"), "True");
    EXPECT_EQ(GetPref("Long").size(), 2 * 1024 * 1024);
    PutPref("Confirm", "True");
    PutPref("Beep", "False");
    EXPECT_EQ(GetPref("Confirm"), "True");
    EXPECT_EQ(GetPref("Beep"), "False");
    EXPECT_EQ(GetPref("Long").size(), 2 * 1024 * 1024);
    EXPECT_TRUE(readSettings().endsWith("Confirm=True\n"));
}

TEST_F(SupPrefsTest, ExecutableSuffixesShareOneSettingsFile)
{
    writeSettings("Beep=True\n");
    for (const char* name : {"Vellomar", "Vellomar.exe", "Vellomar.EXE", "Vellomar.Debug",
                             "Vellomar.debug", "Vellomar.Debug.exe"}) {
        fw::Application::SetExecutableFileForTesting(tempPath() + "/bin/" + name);
        EXPECT_EQ(PrefFileName(), settingsFile()) << name;
        EXPECT_EQ(GetPref("Beep"), "True") << name;
    }
}

TEST_F(SupPrefsTest, BooleanSettingIsOnOnlyForTrueInAnyLetterCase)
{
    writeSettings("A=True\nB=TRUE\nC=true\nD=False\nE=yes\nF=\nG= True\n");
    for (const char* on : {"A", "B", "C"})
        EXPECT_TRUE(IsOn(on)) << on;
    for (const char* off : {"D", "E", "F", "G", "Missing"})
        EXPECT_FALSE(IsOn(off)) << off;
}
