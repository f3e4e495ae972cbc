// The settings file under odd but real conditions: something other than a regular file in its
// place, a huge file, other line ends, a read-only file, several writers at once. The program's
// own use of the store (start-up, loading the schedule window, Apply) runs in a child process
// that must end on its own, in good time, without crashing; then nothing of the user's may be
// lost or written over.
#include "core/SupPrefs.h"
#include "support/SavedKeys.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <functional>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Value the child stores for every key on Apply, and expectSavedOver compares against it. For
// example, key "Beep" is saved as "saved Beep".
QString savedValue(const QString& key)
{
    return "saved " + key;
}

// What the program does with the store at start-up, when the schedule window loads, and when
// the user applies it.
void useLikeTheProgram()
{
    // First-run defaults are written only when PrefFileName reports no file. The FIFO and folder
    // cases check that this path leaves the thing in the way untouched.
    if (SupPrefs::PrefFileName().isEmpty())
        SupPrefs::WriteFirstRunDefaults();
    const QStringList keys = SavedKeys();
    // Every saved key is read twice, so each read path meets the hostile file more than once.
    for (int load = 0; load < 2; ++load) {
        for (const QString& key : keys)
            SupPrefs::GetPref(key);
    }
    // `apply` lives until the function returns, so every PutPref below falls inside this one
    // batch.
    SupPrefs::Batch apply;
    for (const QString& key : keys)
        SupPrefs::PutPref(key, savedValue(key));
}

// NoAccess means the child could not reach its home folder, and runCase then skips the case
// instead of failing it.
enum class Outcome { Ended, Crashed, Hung, NoAccess };

// Runs f in a child process, as an unprivileged user when asked and the tests run as root.
Outcome runInChild(const std::function<void()>& f, bool unprivileged, const QString& home)
{
    constexpr uid_t kNobody = 65534;
    // As root, the whole temporary tree is handed over before forking, so the child can still read
    // and write there after giving up root.
    if (unprivileged && geteuid() == 0) {
        QProcess::execute("chown", {"-R", "65534:65534", home});
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The group is dropped before the user, because after setuid a process no longer has the
        // right to change its group. Either failure exits with 77.
        if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(77);
        // Without full access to the home folder the store cannot be tested at all, so the child
        // exits with 77 before running f.
        if (access(QFile::encodeName(home).constData(), R_OK | W_OK | X_OK) != 0)
            _exit(77);
        f();
        // _exit skips the atexit handlers and static destructors, so the forked copy does not tear
        // down the parent's Qt and test state a second time.
        _exit(0);
    }
    // Generous: a busy machine takes a second or two; an unguarded store took minutes.
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    // Polls every 5 ms without blocking. Past 30000 ms the child gets SIGKILL and is reaped with a
    // blocking waitpid, so no zombie is left behind.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (waited.elapsed() > 30000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return Outcome::Hung;
        }
        QThread::msleep(5);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return Outcome::NoAccess;
    // Any exit code other than 0 or 77, or a death by signal, counts as Crashed. For example, a
    // segfault leaves WIFEXITED false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Ended : Outcome::Crashed;
}

class HostileFilesTest : public SettingsTest
{
public:
    using SettingsTest::readSettings;
    using SettingsTest::settingsFile;
    using SettingsTest::settingsFolder;
    using SettingsTest::writeSettings;

    QStringList folderEntries() const
    {
        // Hidden and system entries are included, so a FIFO, a link or a leftover temporary file
        // beside the settings file all show up.
        return QDir(settingsFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Starts the writers together and waits for all of them.
    void runWriters(const QList<QStringList>& arguments)
    {
        // The writers poll for this file. Removing it first makes them wait, and creating it once
        // all have started releases them at nearly the same moment.
        const QString go = tempPath() + "/go";
        QFile::remove(go);
        std::vector<std::unique_ptr<QProcess>> writers;
        for (const QStringList& args : arguments) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->setProcessChannelMode(QProcess::ForwardedChannels);
            // Each writer gets the executable name that the settings file is named after, then the
            // start file, then its own arguments, such as {"keys", "A", "200"}.
            writers.back()->start(QStringLiteral(VELLOMAR_TESTS_BINARY_DIR "/prefs_writer"),
                                  QStringList{tempPath() + "/bin/Vellomar", go} + args);
            ASSERT_TRUE(writers.back()->waitForStarted());
        }
        QFile(go).open(QIODevice::WriteOnly);
        for (auto& writer : writers) {
            // The ASSERTs return from runWriters at the first writer that times out, crashes or
            // exits non-zero.
            ASSERT_TRUE(writer->waitForFinished(60000));
            ASSERT_EQ(writer->exitStatus(), QProcess::NormalExit);
            ASSERT_EQ(writer->exitCode(), 0);
        }
    }
};

// prepare runs in the test process before the child starts, and check runs after it ends;
// unprivileged asks runInChild to drop root.
struct HostileCase
{
    const char* what;
    std::function<void(HostileFilesTest&)> prepare;
    std::function<void(HostileFilesTest&)> check;
    bool unprivileged = false;
};

class HostileFileTable : public HostileFilesTest
{
public:
    void runCase(const HostileCase& c)
    {
        SCOPED_TRACE(c.what);
        // Recreated here because the test loop removes the whole folder before each case.
        QDir().mkpath(settingsFolder());
        c.prepare(*this);
        // The child does the program's work, and check then reads the results back in this process
        // through SupPrefs.
        const Outcome outcome = runInChild(useLikeTheProgram, c.unprivileged, tempPath());
        if (outcome == Outcome::NoAccess) {
            std::printf("%s: skipped, no unprivileged user can reach the temporary folder\n",
                        c.what);
            return;
        }
        ASSERT_NE(outcome, Outcome::Hung) << "the store hung";
        ASSERT_NE(outcome, Outcome::Crashed) << "the store crashed the program";
        c.check(*this);
    }
};

void expectOnlyTheSettingsFile(HostileFilesTest& t)
{
    // Only files are listed, so the list holds exactly the settings file and no temporary file
    // next to it.
    EXPECT_EQ(QDir(t.settingsFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Vellomar.prefs"})
        << "no temporary file left behind";
}

// Every saved key reads as saved, and the user's own records are still there.
void expectSavedOver(HostileFilesTest& t, const std::vector<std::pair<QString, QString>>& kept)
{
    for (const QString& key : SavedKeys())
        EXPECT_EQ(SupPrefs::GetPref(key), savedValue(key)) << key.toStdString();
    for (const auto& [key, value] : kept)
        EXPECT_EQ(SupPrefs::GetPref(key), value) << key.toStdString();
    // A carriage return left in the file would mean that the CR-ended original was kept or copied
    // as it was.
    EXPECT_FALSE(t.readSettings().contains('\r')) << "rewritten with LF line ends";
    expectOnlyTheSettingsFile(t);
}

// lstat looks at the link or FIFO itself instead of its target. When the call fails, st_mode is
// zeroed so that every S_IS test reads false.
struct stat statOf(const QString& path, bool followLinks)
{
    struct stat st = {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        st.st_mode = 0;
    return st;
}

// Beep and Custom sit at the start and Late at the very end. Even "Line0=some value\n" is 17
// bytes, so Late lies far past the first megabyte.
QByteArray hugeFile()
{
    QByteArray content = "Beep=True\nCustom=kept\n";
    content.reserve(16 * 1000 * 1000);
    for (int i = 0; i < 1000000; ++i)
        content += "Line" + QByteArray::number(i) + "=some value\n";
    return content + "Late=beyond the first megabyte\n";
}

} // namespace

TEST_F(HostileFileTable, NothingHangsCrashesOrIsLost)
{
    // Built once, and captured by reference in both lambdas of the million-line case; it outlives
    // the cases array.
    const QByteArray huge = hugeFile();
    const HostileCase cases[] = {
        {"a FIFO in place of the file",
         [](HostileFilesTest& t) {
             // Opening a FIFO for reading blocks until a writer opens it, and runInChild's time
             // limit turns such a block into Hung.
             ASSERT_EQ(mkfifo(QFile::encodeName(t.settingsFile()).constData(), 0600), 0);
         },
         [](HostileFilesTest& t) {
             EXPECT_TRUE(S_ISFIFO(statOf(t.settingsFile(), false).st_mode)) << "kept";
             EXPECT_EQ(SupPrefs::PrefFileName(), QString()) << "reads as no file";
             EXPECT_EQ(t.folderEntries(), QStringList{"Vellomar.prefs"}) << "nothing beside it";
         }},
        {"a link to /dev/zero",
         [](HostileFilesTest& t) { ASSERT_TRUE(QFile::link("/dev/zero", t.settingsFile())); },
         [](HostileFilesTest& t) {
             // /dev/zero never reaches its end, so the store must stop reading it and must not
             // replace the link.
             EXPECT_EQ(QFileInfo(t.settingsFile()).symLinkTarget(), "/dev/zero") << "kept";
             EXPECT_EQ(SupPrefs::GetPref("Beep"), QString());
             EXPECT_EQ(t.folderEntries(), QStringList{"Vellomar.prefs"}) << "nothing beside it";
         }},
        {"a folder in place of the file",
         [](HostileFilesTest& t) { ASSERT_TRUE(QDir().mkpath(t.settingsFile() + "/inside")); },
         [](HostileFilesTest& t) {
             EXPECT_TRUE(QFileInfo::exists(t.settingsFile() + "/inside")) << "kept";
             EXPECT_EQ(SupPrefs::PrefFileName(), QString());
             EXPECT_EQ(t.folderEntries(), QStringList{"Vellomar.prefs"}) << "nothing beside it";
         }},
        {"a file of a million lines", [&huge](HostileFilesTest& t) { t.writeSettings(huge); },
         [&huge](HostileFilesTest& t) {
             // Even though the child applied every saved key, a file this size must stay byte for
             // byte as it was.
             EXPECT_TRUE(t.readSettings() == huge) << "never rewritten";
             EXPECT_EQ(SupPrefs::GetPref("Beep"), "True");
             EXPECT_EQ(SupPrefs::GetPref("Custom"), "kept");
             EXPECT_EQ(SupPrefs::GetPref("Late"), QString()) << "read no further than the cap";
             expectOnlyTheSettingsFile(t);
         }},
        {"CR line ends",
         [](HostileFilesTest& t) {
             // With only CR line ends, expectSavedOver checks that each key is still found, saved
             // over, and written back with LF.
             t.writeSettings("FirstTime=True\rCustom=kept\rBeep=True\rOther=also kept\r");
         },
         [](HostileFilesTest& t) {
             expectSavedOver(t,
                             {{"FirstTime", "True"}, {"Custom", "kept"}, {"Other", "also kept"}});
         }},
        {"a byte-order mark before the first key",
         [](HostileFilesTest& t) {
             // The literal is split so that the hex escape ends at BF. Written as one literal,
             // "\xBFFirstTime" would read the F into the escape.
             t.writeSettings("\xEF\xBB\xBF"
                             "FirstTime=True\r\nCustom=kept\r\n");
         },
         [](HostileFilesTest& t) {
             expectSavedOver(t, {{"FirstTime", "True"}, {"Custom", "kept"}});
             // A single FirstTime shows that the key right after the mark was recognised, not
             // added again as a new line.
             EXPECT_EQ(t.readSettings().count("FirstTime"), 1) << "the first key found again";
         }},
        {"a line that is only a key",
         [](HostileFilesTest& t) {
             // Beep and Confirm have no '='. They must come back unchanged, as the check at 245
             // confirms.
             t.writeSettings("FirstTime=True\nBeep\nConfirm\nCustom=kept\n");
         },
         [](HostileFilesTest& t) {
             expectSavedOver(t, {{"Custom", "kept"}});
             const QStringList lines = QString::fromUtf8(t.readSettings()).split(u'\n');
             EXPECT_TRUE(lines.contains("Beep") && lines.contains("Confirm")) << "kept as is";
         }},
        {"a file the user made read-only",
         [](HostileFilesTest& t) {
             t.writeSettings("FirstTime=True\nBeep=True\n");
             // This case runs unprivileged, because root can write to the file whatever its mode
             // is.
             QFile::setPermissions(t.settingsFile(),
                                   QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         [](HostileFilesTest& t) {
             EXPECT_EQ(t.readSettings(), "FirstTime=True\nBeep=True\n") << "not written over";
             // The 07777 mask keeps the permission bits and drops the file type, so the file must
             // still be exactly 0444.
             EXPECT_EQ(statOf(t.settingsFile(), true).st_mode & 07777, 0444u);
             expectOnlyTheSettingsFile(t);
         },
         true},
    };
    for (const HostileCase& c : cases) {
        // Each case starts without the folder, so one case's FIFO, link or folder cannot affect
        // the next one.
        QDir(settingsFolder()).removeRecursively();
        runCase(c);
    }
}

TEST_F(HostileFilesTest, TwoWritersAtOnceLoseNothing)
{
    writeSettings("Custom=kept\n");
    // Each writer stores 200 keys of its own and adds to Counter 200 times.
    runWriters({{"keys", "A", "200"}, {"keys", "B", "200"}});
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < 200; ++i) {
            const QString key = prefix + QString::number(i);
            ASSERT_EQ(SupPrefs::GetPref(key), QString::number(i)) << key.toStdString();
        }
    }
    // 200 increments from each writer give 400. A read-modify-write lost between the two writers
    // would leave less.
    EXPECT_EQ(SupPrefs::GetPref("Counter"), "400") << "every increment counted";
    EXPECT_EQ(SupPrefs::GetPref("Custom"), "kept");
    // 402 lines are the 400 keys plus Counter and Custom.
    EXPECT_EQ(settingsLines().size(), 402);
    EXPECT_EQ(folderEntries(), QStringList{"Vellomar.prefs"});
}

TEST_F(HostileFilesTest, TwoFirstRunsAtOnceWriteEveryKeyOnce)
{
    // Run once in this process to learn the 48 default keys and their order.
    SupPrefs::WriteFirstRunDefaults();
    QStringList keys;
    for (const QString& line : settingsLines())
        keys << line.section(u'=', 0, 0);
    ASSERT_EQ(keys.size(), 48);

    // The race between two first runs may not show in any single round, so the check is repeated.
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        // With the file gone, both writers start as a first run.
        QFile::remove(settingsFile());
        runWriters({{"first-run"}, {"first-run"}});
        QStringList found;
        for (const QString& line : settingsLines())
            found << line.section(u'=', 0, 0);
        // The same list in the same order means no key was written twice and none went missing.
        ASSERT_EQ(found, keys);
        EXPECT_EQ(folderEntries(), QStringList{"Vellomar.prefs"});
    }
}
