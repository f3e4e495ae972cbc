// Writes of the settings that cannot reach the disk are told, in words, with the file's name;
// the file stays as it was. A settings file that is a link is written through, also when its
// target does not exist yet, and what a save as root makes stays the user's.

#include "core/SupPrefs.h"
#include "kit/LoginItems.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SupPrefs;

namespace {
// The file whose status an open descriptor cannot give, as on a failing disk; 0 for none.
ino_t g_unstatable = 0;
} // namespace

// Like the kernel's fstat, but failing with an I/O error for that one file. The sanitizers' own
// start-up may call it, so it goes uninstrumented.
extern "C" __attribute__((no_sanitize("address", "undefined"))) int fstat(int fd, struct stat* st)
{
    const int result = int(syscall(SYS_fstat, fd, st));
    if (result == 0 && g_unstatable != 0 && st->st_ino == g_unstatable) {
        errno = EIO;
        return -1;
    }
    return result;
}

namespace {

constexpr int kCannotMount = 125;

// Runs f in a child with a mount namespace of its own, in which a tmpfs of 64 KiB is mounted on
// folder, made read-only when asked once prepare has filled it. The result is f's,
// kCannotMount when no tmpfs can be mounted here, or -1 when the child crashed.
int runOnSmallTmpfs(const QString& folder, bool readOnly, const std::function<void()>& prepare,
                    const std::function<int()>& f)
{
    const QByteArray target = QFile::encodeName(folder);
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", target.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            _exit(kCannotMount);
        prepare();
        if (readOnly &&
            mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            _exit(kCannotMount);
        _exit(f());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Fills the folder's file system to the last byte.
void fill(const QString& folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(512, 'x');
    while (filler.write(block) > 0) {
    }
    while (filler.write("x", 1) > 0) {
    }
}

class SettingsWriteFailureTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_oldHome = qgetenv("HOME");
        // The message writes the home folder as "~".
        qputenv("HOME", QFile::encodeName(tempPath()));
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        SettingsTest::TearDown();
    }

    static QString message(const char* reason)
    {
        return QStringLiteral("Vellomar could not save its settings to "
                              "~/config/Brackenvale/Vellomar.prefs: ") +
               QString::fromUtf8(reason) + u'.';
    }

    // A save of two keys, as the schedule window's is made: its failure message.
    static QString save()
    {
        Batch batch;
        PutPref(QStringLiteral("Beep"), QStringLiteral("False"));
        PutPref(QStringLiteral("Added"), QStringLiteral("1"));
        return batch.Commit();
    }

private:
    QByteArray m_oldHome;
};

const QByteArray kOld = "Beep=True\nConfirm=True\n";

// The user and group nobody, whose files a save as root must leave theirs.
constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

} // namespace

TEST_F(SettingsWriteFailureTest, EachFailedSaveNamesTheFileAndTheReason)
{
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"a folder in place of the file", [this] { QDir().mkpath(settingsFile()); },
         "it is not a plain file that Vellomar can read"},
        {"Brackenvale is a file",
         [this] {
             QFile blocker(settingsFolder());
             blocker.open(QIODevice::WriteOnly);
         },
         "a file stands where a folder should be"},
        {"a file over the size limit",
         [this] { writeSettings(kOld + "Long=" + QByteArray(1024 * 1024, 'x') + "\n"); },
         "the file is larger than 1 MiB, more than a settings file can be"},
        {"a save that would grow the file past the limit",
         [this] { writeSettings("Long=" + QByteArray(1024 * 1024 - 30, 'x') + "\n" + kOld); },
         "the settings would grow past 1 MiB, more than is ever read back"},
        {"Vellomar.prefs.tmp is a folder",
         [this] {
             writeSettings(kOld);
             QDir().mkpath(settingsFile() + ".tmp/inside");
         },
         "~/config/Brackenvale/Vellomar.prefs.tmp is in the way and cannot be replaced"},
        {"a file whose status cannot be read once open",
         [this] {
             writeSettings(kOld);
             struct stat st = {};
             if (::stat(QFile::encodeName(settingsFile()).constData(), &st) == 0)
                 g_unstatable = st.st_ino;
         },
         "the file cannot be read (input/output error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_unstatable = 0;
        QDir(settingsFolder()).removeRecursively();
        QFile::remove(settingsFolder());
        c.arrange();
        const QByteArray before = readSettings();
        EXPECT_EQ(save().toStdString(), message(c.reason).toStdString());
        EXPECT_EQ(LastWriteFailure().toStdString(), message(c.reason).toStdString());
        EXPECT_EQ(readSettings(), before) << "the file is left as it was";
    }
    // A save that reaches the disk clears the failure.
    g_unstatable = 0;
    QDir(settingsFolder()).removeRecursively();
    EXPECT_EQ(save(), QString());
    EXPECT_EQ(LastWriteFailure(), QString());
}

TEST_F(SettingsWriteFailureTest, AFileSizeLimitIsReportedAndEndsNothing)
{
    writeSettings(kOld);
    FileSizeLimit limit(10);
    ASSERT_TRUE(limit.set());
    const QString failure = save();
    limit.release();
    EXPECT_EQ(failure.toStdString(), message("the file size limit was reached").toStdString());
    EXPECT_EQ(readSettings(), kOld);
}

TEST_F(SettingsWriteFailureTest, ALockAnotherWriterHoldsIsReported)
{
    writeSettings(kOld);
    // Another open of the folder is another holder, as another process would be.
    const int fd = ::open(QFile::encodeName(settingsFolder()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const QString failure = save();
    ::close(fd);
    EXPECT_EQ(failure.toStdString(),
              message("another program kept them locked for too long").toStdString());
    EXPECT_EQ(readSettings(), kOld);
}

TEST_F(SettingsWriteFailureTest, AFullDiskAndAReadOnlyMountAreReported)
{
    QDir().mkpath(settingsFolder());
    const QString folder = settingsFolder();
    const struct
    {
        const char* what;
        bool readOnly;
        const char* reason;
    } cases[] = {
        {"full", false, "the disk is full"},
        {"read-only", true, "the disk is read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int result = runOnSmallTmpfs(
            folder, c.readOnly,
            [&] {
                writeSettings(kOld);
                if (!c.readOnly)
                    fill(folder);
            },
            [&] {
                if (save() != message(c.reason))
                    return 1;
                return readSettings() == kOld ? 0 : 2;
            });
        if (result == kCannotMount)
            GTEST_SKIP() << "no tmpfs can be mounted here (needs root and a mount namespace)";
        EXPECT_EQ(result, 0) << "1: wrong or no message; 2: the file changed; -1: crashed";
    }
}

TEST_F(SettingsWriteFailureTest, FoldersAndFilesTheUserMayNotWriteAreReported)
{
    const struct
    {
        const char* what;
        QFile::Permissions folder;
        QFile::Permissions file;
    } cases[] = {
        {"read-only folder", QFile::ReadOwner | QFile::ExeOwner,
         QFile::ReadOwner | QFile::WriteOwner},
        {"read-only file", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
         QFile::ReadOwner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(kOld);
        QFile::setPermissions(settingsFile(), c.file);
        QFile::setPermissions(settingsFolder(), c.folder);
        const int result = RunUnprivileged(tempPath(), [this] {
            if (save() != message("permission to write there is denied"))
                return 1;
            return readSettings() == kOld ? 0 : 2;
        });
        QFile::setPermissions(settingsFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(result, 0) << "1: wrong or no message; 2: the file changed; -1: no child";
    }
}

// A settings file the user may not read (left by another user, say): reads give the empty
// text, the start says why once, and a save names the same reason and leaves the file alone.
TEST_F(SettingsWriteFailureTest, AFileTheUserMayNotReadIsToldWithItsReason)
{
    writeSettings(kOld);
    QFile::setPermissions(settingsFile(), QFile::WriteOwner);
    const int result = RunUnprivileged(tempPath(), [] {
        if (ReadFailure() != QStringLiteral("Vellomar could not read its settings from "
                                            "~/config/Brackenvale/Vellomar.prefs: permission "
                                            "denied."))
            return 1;
        if (!GetPref(QStringLiteral("Beep")).isEmpty())
            return 2;
        return save() == message("the file cannot be read (permission denied)") ? 0 : 3;
    });
    QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(result, 0) << "1: wrong or no read message; 2: a value read; 3: wrong save "
                            "message; -1: no child";
    EXPECT_EQ(readSettings(), kOld);

    // A file that reads, and no file at all, are nothing to tell.
    EXPECT_EQ(ReadFailure(), QString());
    QFile::remove(settingsFile());
    EXPECT_EQ(ReadFailure(), QString());
}

// Saved by root into a user's folder (sudo -E), the settings stay the user's.
TEST_F(SettingsWriteFailureTest, ASaveAsRootKeepsTheFilesOwnerGroupAndMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    writeSettings(kOld);
    const QByteArray file = QFile::encodeName(settingsFile());
    ASSERT_EQ(::chown(file.constData(), kUser, kGroup), 0);
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    EXPECT_EQ(save(), QString());
    struct stat st = {};
    ASSERT_EQ(::stat(file.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readSettings(), "Beep=False\nConfirm=True\nAdded=1\n");
}

// Run as root with the user's own folders (sudo -E) before the user's first start: the settings
// folder and file, the autostart folder and the log-in entry made there are the user's, with the
// modes the user's own start would give them, and the user's own copy reads and saves them.
TEST_F(SettingsWriteFailureTest, WhatRootMakesInAUsersFoldersStaysTheUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root makes files in another user's folders";
    // The config folder is nobody's and empty; nobody may pass through the test's own folder.
    QDir(settingsFolder()).removeRecursively();
    ASSERT_EQ(::chmod(QFile::encodeName(tempPath()).constData(), 0711), 0);
    ASSERT_EQ(::chown(QFile::encodeName(configHome()).constData(), kUser, kGroup), 0);
    const QString bundle = tempPath() + QStringLiteral("/Vellomar.app");
    const mode_t oldMask = ::umask(022);
    EXPECT_EQ(WriteFirstRunDefaults(), QString());
    PutPref(QStringLiteral("AddToLogInItems"), QStringLiteral("True"));
    EXPECT_TRUE(kit::LoginItems::AddFile(bundle));
    ::umask(oldMask);

    const QString autostart = configHome() + QStringLiteral("/autostart");
    const struct
    {
        QString path;
        mode_t mode;
    } made[] = {
        {settingsFolder(), 0700},
        {settingsFile(), 0600},
        {autostart, 0700},
        {kit::LoginItems::EntryPath(bundle), 0644},
    };
    for (const auto& m : made) {
        SCOPED_TRACE(m.path.toStdString());
        struct stat st = {};
        ASSERT_EQ(::lstat(QFile::encodeName(m.path).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, kUser);
        EXPECT_EQ(st.st_gid, kGroup);
        EXPECT_EQ(st.st_mode & 07777, m.mode);
    }

    const int result = RunAsNobody([&bundle] {
        if (!ReadFailure().isEmpty() || GetPref(QStringLiteral("Confirm")) != "True" ||
            GetPref(QStringLiteral("AddToLogInItems")) != "True")
            return 1;
        if (!save().isEmpty() || GetPref(QStringLiteral("Beep")) != "False")
            return 2;
        return kit::LoginItems::AddFile(bundle) ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << "1: the saved values not read; 2: no save; 3: the entry not "
                            "rewritten; -1: no child";
}

// A dotfiles folder set up before the first start: the settings file is a link to a file not
// made yet. The first run creates the link's target and the link stays.
TEST_F(SettingsWriteFailureTest, ALinkToAFileNotYetMadeIsFollowed)
{
    const QString dotfiles = tempPath() + QStringLiteral("/dotfiles");
    const struct
    {
        const char* what;
        QStringList links; // settings file -> ... -> dotfiles/vellomar.prefs
    } cases[] = {
        {"absolute link", {dotfiles + "/vellomar.prefs"}},
        {"relative link", {"../../dotfiles/vellomar.prefs"}},
        {"a link to a link", {dotfiles + "/second", dotfiles + "/vellomar.prefs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dotfiles).removeRecursively();
        QDir(settingsFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dotfiles));
        ASSERT_TRUE(QDir().mkpath(settingsFolder()));
        QString from = settingsFile();
        for (const QString& to : c.links) {
            ASSERT_EQ(
                ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(from).constData()),
                0);
            from = QDir::isAbsolutePath(to) ? to : QFileInfo(from).dir().filePath(to);
        }

        EXPECT_EQ(PrefFileName(), QString()) << "a first run";
        EXPECT_EQ(WriteFirstRunDefaults(), QString());
        EXPECT_TRUE(QFileInfo(settingsFile()).isSymLink()) << "the link is kept";
        QFile target(dotfiles + "/vellomar.prefs");
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        EXPECT_EQ(target.readAll().count('\n'), 48);
        EXPECT_EQ(PrefFileName(), settingsFile());
        PutPref("Beep", "False");
        EXPECT_TRUE(QFileInfo(settingsFile()).isSymLink());
        EXPECT_EQ(GetPref("Beep"), "False");
    }
}
