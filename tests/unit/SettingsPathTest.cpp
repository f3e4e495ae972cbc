// Where the settings live and what finding them costs: new folders private to the user, the
// home folder from the passwd entry when HOME is unset or relative, and reads that neither
// resolve the program's path nor make folders.

#include "core/SupPrefs.h"
#include "framework/Application.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Counted stand-ins for the calls that finding the settings file may make, for the program's
// own code and Qt's alike. The sanitizers' start-up makes its report folder through them before
// their own set-up is done, so they go uninstrumented and ask the kernel directly.
namespace {
int g_mkdirs = 0;
int g_resolves = 0;

#define COUNTED_CALL __attribute__((no_sanitize("address", "undefined")))

COUNTED_CALL void count(int* counter)
{
    __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED);
}
} // namespace

extern "C" COUNTED_CALL int mkdir(const char* path, mode_t mode)
{
    count(&g_mkdirs);
    return int(syscall(SYS_mkdirat, AT_FDCWD, path, mode));
}

extern "C" COUNTED_CALL ssize_t readlink(const char* path, char* buffer, size_t size)
{
    count(&g_resolves);
    return syscall(SYS_readlinkat, AT_FDCWD, path, buffer, size);
}

extern "C" COUNTED_CALL char* realpath(const char* path, char* resolved)
{
    count(&g_resolves);
    static const auto next =
        reinterpret_cast<char* (*)(const char*, char*)>(dlsym(RTLD_NEXT, "realpath"));
    return next(path, resolved);
}

namespace {

class SettingsPathTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_oldHome = qgetenv("HOME");
        m_oldMask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(m_oldMask);
        qputenv("HOME", m_oldHome);
        SettingsTest::TearDown();
    }

    static int mode(const QString& path)
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

private:
    QByteArray m_oldHome;
    mode_t m_oldMask = 022;
};

} // namespace

TEST_F(SettingsPathTest, NewFoldersAreTheUsersOnlyAndOldOnesKeepTheirModes)
{
    // A configuration home that does not exist yet, two levels deep.
    const QString home = tempPath() + QStringLiteral("/fresh/config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
    SupPrefs::PutPref("Beep", "True");
    EXPECT_EQ(mode(home + "/Brackenvale"), 0700);
    EXPECT_EQ(mode(home), 0700);
    EXPECT_EQ(mode(tempPath() + "/fresh"), 0700);

    // An existing configuration home keeps its mode; only the new folder is private.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    ASSERT_TRUE(QFile::setPermissions(
        configHome(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    EXPECT_EQ(SupPrefs::WriteFirstRunDefaults(), QString());
    EXPECT_EQ(mode(settingsFolder()), 0700);
    EXPECT_EQ(mode(configHome()), 0755);
}

TEST_F(SettingsPathTest, WithoutHomeTheHomeFolderComesFromThePasswdEntry)
{
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const QString home = QFile::decodeName(entry->pw_dir);
    ASSERT_NE(home, QStringLiteral("/")) << "this user's passwd entry has / as its home";
    qunsetenv("XDG_CONFIG_HOME");
    // A relative HOME would put the settings under whatever folder the program started in.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(value ? value : "no HOME");
        if (value)
            qputenv("HOME", value);
        else
            qunsetenv("HOME");
        EXPECT_EQ(fw::Application::PreferencesFolder(), home + "/.config");
    }
}

// The scheduler reads a dozen keys each idle minute. Each read reads the file, and does nothing
// else: the program's own path is not resolved again and no folder is made, also where the
// settings folder is missing (and may not be makeable); a save makes it.
TEST_F(SettingsPathTest, ReadingKeysNeitherResolvesThePathNorMakesFolders)
{
    fw::Application::SetExecutableFileForTesting(QString()); // this program's real path
    SupPrefs::PutPref("Everyday", "False");
    ASSERT_EQ(SupPrefs::GetPref("Everyday"), "False");
    __atomic_store_n(&g_mkdirs, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&g_resolves, 0, __ATOMIC_RELAXED);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(SupPrefs::GetPref("Everyday"), "False");
    EXPECT_EQ(__atomic_load_n(&g_resolves, __ATOMIC_RELAXED), 0);
    EXPECT_EQ(__atomic_load_n(&g_mkdirs, __ATOMIC_RELAXED), 0);

    // A settings folder removed meanwhile is left to the next save.
    QDir(QFileInfo(SupPrefs::PrefFileName()).path()).removeRecursively();
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(SupPrefs::GetPref("Everyday"), QString());
    EXPECT_FALSE(QFileInfo::exists(settingsFolder()));
    EXPECT_EQ(__atomic_load_n(&g_mkdirs, __ATOMIC_RELAXED), 0);
    SupPrefs::PutPref("Everyday", "False");
    EXPECT_TRUE(QFileInfo(settingsFolder()).isDir());
    EXPECT_GT(__atomic_load_n(&g_mkdirs, __ATOMIC_RELAXED), 0) << "the stand-ins count nothing";
}
