// Where the settings live and what finding them costs: new folders private to the user, the
// home folder from the passwd entry when HOME is unset, and reads that neither resolve the
// program's path nor make folders again.

#include "core/SupPrefs.h"
#include "framework/Application.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Counted stand-ins for the calls that finding the settings file may make, for the program's
// own code and Qt's alike.
namespace {
std::atomic<int> g_mkdirs{0};
std::atomic<int> g_resolves{0};

template <typename F> F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int mkdir(const char* path, mode_t mode)
{
    ++g_mkdirs;
    static const auto next = real<int (*)(const char*, mode_t)>("mkdir");
    return next(path, mode);
}

extern "C" char* realpath(const char* path, char* resolved)
{
    ++g_resolves;
    static const auto next = real<char* (*)(const char*, char*)>("realpath");
    return next(path, resolved);
}

extern "C" ssize_t readlink(const char* path, char* buffer, size_t size)
{
    ++g_resolves;
    static const auto next = real<ssize_t (*)(const char*, char*, size_t)>("readlink");
    return next(path, buffer, size);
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
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(value ? "empty HOME" : "no HOME");
        if (value)
            qputenv("HOME", value);
        else
            qunsetenv("HOME");
        EXPECT_EQ(fw::Application::PreferencesFolder(), home + "/.config");
    }
}

// The scheduler reads a dozen keys each idle minute. Each read reads the file, and does nothing
// else: the program's own path is not resolved again and no folder is made again.
TEST_F(SettingsPathTest, ReadingKeysNeitherResolvesThePathNorMakesFoldersAgain)
{
    fw::Application::SetExecutableFileForTesting(QString()); // this program's real path
    SupPrefs::PutPref("Everyday", "False");
    ASSERT_EQ(SupPrefs::GetPref("Everyday"), "False");
    g_mkdirs = 0;
    g_resolves = 0;
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(SupPrefs::GetPref("Everyday"), "False");
    EXPECT_EQ(g_resolves.load(), 0);
    EXPECT_EQ(g_mkdirs.load(), 0);

    // A settings folder removed meanwhile is made again by the next read, as before.
    QDir(QFileInfo(SupPrefs::PrefFileName()).path()).removeRecursively();
    EXPECT_EQ(SupPrefs::GetPref("Everyday"), QString());
    EXPECT_TRUE(QFileInfo(settingsFolder()).isDir());
}
