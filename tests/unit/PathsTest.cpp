/*
 * Checks how `fw::Application` derives its paths from the executable's location and the
 * environment. Each test builds folders in a temporary directory and points the executable there
 * with `SetExecutableFileForTesting`. It then compares the resources, application and preferences
 * folders and the version numbers with what that layout or environment should give.
 */
#include "framework/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using fw::Application;

class PathsTest : public ::testing::Test
{
protected:
    // Clearing the override after each test lets later tests, such as the first one here, see the
    // running program's real path again.
    void TearDown() override { Application::SetExecutableFileForTesting(QString()); }

    // Creates the folder and any missing parents under the temporary directory, then returns its
    // full path for use in expectations.
    QString make(const QString& relative)
    {
        const QString path = dir.path() + u'/' + relative;
        QDir().mkpath(path);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(PathsTest, ExecutableIsTheRunningProgram)
{
    const QFileInfo exe(Application::ExecutableFile());
    EXPECT_TRUE(exe.isFile());
    EXPECT_EQ(exe.fileName(), "framework_paths_test");
}

TEST_F(PathsTest, BundleResourcesAndApplicationFolder)
{
    // For `dir/Apps/Vellomar.app/Contents/bin/Vellomar`, the resources folder is the sibling
    // `Contents/Resources`, and the application folder is the one holding `Vellomar.app`, here
    // `dir/Apps`.
    make("Apps/Vellomar.app/Contents/bin");
    const QString resources = make("Apps/Vellomar.app/Contents/Resources");
    Application::SetExecutableFileForTesting(dir.path() +
                                             "/Apps/Vellomar.app/Contents/bin/Vellomar");
    EXPECT_EQ(Application::ResourcesFolder(), resources);
    EXPECT_EQ(Application::ApplicationFolder(), dir.path() + "/Apps");
}

TEST_F(PathsTest, NoResourcesOutsideABundle)
{
    // Each case breaks one part of the bundle layout: no `.app` folder, a folder not named `.app`,
    // or no `Resources` beside `bin`.
    const struct
    {
        const char* what;
        const char* exe;
        const char* folder; // made beside it
    } cases[] = {
        {"plain folder", "plain/bin/Vellomar", "plain/Resources"},
        {"not named .app", "Vellomar/Contents/bin/Vellomar", "Vellomar/Contents/Resources"},
        {"bundle without Resources", "B.app/Contents/bin/Vellomar", "B.app/Contents/bin"},
    };
    for (const auto& c : cases) {
        make(QString::fromLatin1(c.folder));
        Application::SetExecutableFileForTesting(dir.path() + u'/' + QString::fromLatin1(c.exe));
        EXPECT_EQ(Application::ResourcesFolder(), QString()) << c.what;
    }
    // Outside a bundle, the application folder is simply the folder holding the executable.
    Application::SetExecutableFileForTesting(dir.path() + "/plain/bin/Vellomar");
    EXPECT_EQ(Application::ApplicationFolder(), dir.path() + "/plain/bin");
}

TEST_F(PathsTest, PreferencesFolderFollowsXdgConfigHome)
{
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    const QString home = make("cfg");
    const QString fallback = QDir::homePath() + "/.config";
    // An absolute `XDG_CONFIG_HOME` is used as it stands, while unset, relative or `.` values all
    // fall back to `~/.config`.
    const struct
    {
        const char* what;
        QByteArray value;
        QString folder;
    } cases[] = {
        {"absolute", home.toLocal8Bit(), home},
        {"unset", QByteArray(), fallback},
        {"relative, ignored", "relative/cfg", fallback},
        {"dot, ignored", ".", fallback},
    };
    for (const auto& c : cases) {
        // A null value stands for "unset", which is different from an empty but set variable.
        if (c.value.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", c.value);
        // Comparing as `std::string` makes gtest print readable paths when the check fails.
        EXPECT_EQ(Application::PreferencesFolder().toStdString(), c.folder.toStdString()) << c.what;
    }
    qputenv("XDG_CONFIG_HOME", old);
}

TEST_F(PathsTest, VersionComesFromTheProject)
{
    EXPECT_EQ(Application::MajorVersion(), VELLOMAR_TEST_VERSION_MAJOR);
    EXPECT_EQ(Application::MinorVersion(), VELLOMAR_TEST_VERSION_MINOR);
}
