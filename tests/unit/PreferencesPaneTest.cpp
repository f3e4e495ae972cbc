// Opening the desktop's power settings: the tool is chosen by XDG_CURRENT_DESKTOP and found on
// PATH. Stubs on a PATH of their own stand in for the tools and note how they were started.

#include "kit/PreferencesPane.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Replaces `PATH` with a folder of stub tools so the test controls which tools
// `OpenPreferencesPane` can find, and restores `PATH` and `XDG_CURRENT_DESKTOP` afterwards.
class PreferencesPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldPath = qgetenv("PATH");
        m_oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        QDir().mkpath(bin());
        qputenv("PATH", bin().toLocal8Bit()); // nothing but the stubs
    }
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        qputenv("XDG_CURRENT_DESKTOP", m_oldDesktop);
    }

    QString bin() const { return m_dir.path() + QStringLiteral("/bin"); }
    QString noteOf(const char* tool) const
    {
        return m_dir.path() + QStringLiteral("/") + QLatin1String(tool) + QStringLiteral(".ran");
    }

    // A tool that writes its arguments to <tool>.ran.
    void stub(const char* tool) const
    {
        QFile f(bin() + u'/' + QLatin1String(tool));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The stub writes to `.tmp` and then renames it, so `ranWith` never reads a half-written
        // note; `mv` is called by absolute path because `PATH` holds only the stubs.
        f.write("#!/bin/sh\necho \"$@\" > '" + noteOf(tool).toLocal8Bit() + ".tmp'\n/bin/mv '" +
                noteOf(tool).toLocal8Bit() + ".tmp' '" + noteOf(tool).toLocal8Bit() + "'\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The arguments the tool ran with, once it has run; "<not run>" otherwise.
    QString ranWith(const char* tool) const
    {
        const QString note = noteOf(tool);
        // Polls for up to 5 seconds, because the tool may finish after `OpenPreferencesPane` has
        // returned.
        if (!QTest::qWaitFor([&] { return QFile::exists(note); }, 5000))
            return QStringLiteral("<not run>");
        QFile f(note);
        // `trimmed` drops the newline `echo` adds, so a tool started with no arguments reads as
        // "".
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QByteArray m_oldDesktop;
};

struct DesktopCase
{
    const char* desktop;
    std::vector<const char*> installed;
    const char* started;
    const char* arguments;
};

TEST_F(PreferencesPaneTest, TheDesktopsOwnToolIsStarted)
{
    // These cases show that KDE prefers `kcmshell6` over `kcmshell5`, that a colon-separated value
    // such as `ubuntu:GNOME` still matches GNOME, and that an unknown or empty desktop takes
    // whichever known tool is installed.
    const DesktopCase cases[] = {
        {"GNOME",
         {"gnome-control-center", "xfce4-power-manager-settings"},
         "gnome-control-center",
         "power"},
        {"ubuntu:GNOME", {"gnome-control-center"}, "gnome-control-center", "power"},
        {"KDE", {"kcmshell5", "kcmshell6"}, "kcmshell6", "kcm_powerdevilprofilesconfig"},
        {"KDE", {"kcmshell5"}, "kcmshell5", "kcm_powerdevilprofilesconfig"},
        {"XFCE",
         {"xfce4-power-manager-settings", "gnome-control-center"},
         "xfce4-power-manager-settings",
         ""},
        {"MATE", {"mate-power-preferences"}, "mate-power-preferences", ""},
        {"X-Cinnamon", {"cinnamon-settings"}, "cinnamon-settings", "power"},
        {"LXQt", {"lxqt-config-powermanagement"}, "lxqt-config-powermanagement", ""},
        // A desktop none of these knows: whichever known tool is there.
        {"", {"mate-power-preferences"}, "mate-power-preferences", ""},
        {"i3", {"xfce4-power-manager-settings"}, "xfce4-power-manager-settings", ""},
    };
    for (const DesktopCase& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " -> " + c.started);
        // Emptying `bin` for each case keeps stubs from earlier cases from being found.
        QDir(bin()).removeRecursively();
        QDir().mkpath(bin());
        for (const char* tool : c.installed) {
            stub(tool);
            // Removes any note left by an earlier case, so a note that appears now can only come
            // from this run.
            QFile::remove(noteOf(tool));
        }
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        EXPECT_EQ(kit::OpenPreferencesPane(QStringLiteral("EnergySaver")), 0);
        EXPECT_EQ(ranWith(c.started), c.arguments);
        for (const char* tool : c.installed) {
            if (QLatin1String(tool) != QLatin1String(c.started)) {
                EXPECT_FALSE(QFile::exists(noteOf(tool))) << tool << " also ran";
            }
        }
    }
}

TEST_F(PreferencesPaneTest, NoToolOfTheDesktopIsAFailure)
{
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // GNOME with only the XFCE tool installed must fail, and that tool must still not start within
    // 300 ms.
    stub("xfce4-power-manager-settings"); // another desktop's tool is not used
    EXPECT_NE(kit::OpenPreferencesPane(QStringLiteral("EnergySaver")), 0);
    EXPECT_FALSE(QTest::qWaitFor(
        [&] { return QFile::exists(noteOf("xfce4-power-manager-settings")); }, 300));

    // With no desktop set and no tool installed at all, the call must also fail.
    qputenv("XDG_CURRENT_DESKTOP", "");
    QFile::remove(bin() + QStringLiteral("/xfce4-power-manager-settings"));
    EXPECT_NE(kit::OpenPreferencesPane(QStringLiteral("EnergySaver")), 0);
}

TEST_F(PreferencesPaneTest, AToolThatCannotStartIsAFailure)
{
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    QFile f(bin() + QStringLiteral("/gnome-control-center"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script names an interpreter that does not exist, so the tool is found on `PATH` but
    // cannot start; a non-zero result shows that a failed start is detected, not just a missing
    // tool.
    f.write("#!/nonexistent/interpreter\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_NE(kit::OpenPreferencesPane(QStringLiteral("EnergySaver")), 0);
}

} // namespace
