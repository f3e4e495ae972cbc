// The help road on a real X server with the desktop's own default handler: with no document
// viewer installed, the manual goes to xdg-open (a recording stub here) as one file URL.

#include "core/Globals.h"
#include "framework/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The child run: the program's help command under the X server the parent started.
int runHelpAsChild()
{
    // The child runs as if its executable were inside the odd-named bundle folder the parent
    // built, whose Resources folder holds the manual.
    fw::Application::SetExecutableFileForTesting(qEnvironmentVariable("VELLOMAR_HELP_CHILD"));
    bool messageShown = false;
    QTimer poll;
    // Every 10 ms the poll looks for a modal window; any one counts as a message, and its OK
    // button is pressed so the run does not hang on it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            messageShown = true;
            if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("btnOk")))
                ok->click();
        }
    });
    poll.start(10);
    // The timer is already running when the help command starts, so a modal message opened inside
    // it is still seen and closed by the poll.
    Globals::DoHelp();
    return messageShown ? 1 : 0;
}

TEST(HelpDefaultHandler, WithoutAViewerXdgOpenGetsTheManualAsOneFileUrl)
{
    // The same test binary runs twice: the parent relaunches itself under xvfb-run with
    // VELLOMAR_HELP_CHILD set, and that child takes this branch and only runs the help command.
    if (!qEnvironmentVariableIsEmpty("VELLOMAR_HELP_CHILD")) {
        EXPECT_EQ(runHelpAsChild(), 0) << "a message window came up";
        return;
    }
    // Without xvfb-run there is no private X server, so the test skips rather than use the user's
    // display.
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder name holds quotes, a dollar sign, a semicolon, an ampersand and backticks, so any
    // quoting slip on the way to xdg-open would split or change the recorded argument.
    const QString contents =
        dir.path() + QStringLiteral("/It's a \"odd\" $HOME; folder & `x`/Vellomar.app/Contents");
    ASSERT_TRUE(QDir().mkpath(contents + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(contents + QStringLiteral("/Resources")));
    const QString manual = contents + QStringLiteral("/Resources/help.pdf");
    {
        QFile f(manual);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    const QString bin = dir.path() + QStringLiteral("/bin");
    const QString record = dir.path() + QStringLiteral("/xdg-open");
    QDir().mkpath(bin);
    QDir().mkpath(dir.path() + QStringLiteral("/data/applications"));
    {
        QFile f(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The stub writes each argument followed by a NUL to a .part file and then renames it to
        // .args, so the parent never reads a half-written record.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > "
                               "'%1.part'\nmv '%1.part' '%1.args'\n")
                    .arg(record)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLOMAR_HELP_CHILD"), contents + QStringLiteral("/bin/Vellomar"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The stub's folder comes first on PATH, so it is found before any xdg-open in /usr/bin or
    // /bin.
    env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    // The data folders hold only an empty applications folder, so no desktop entry offers a
    // handler.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    // Never the user's session bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.path() + QStringLiteral("/no-bus"));
    // With no desktop name and no display variables, the child sees only the X server xvfb-run
    // gives it.
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // -a picks a free display number, and the filter makes the child run only this test.
    child.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"),
                          QStringLiteral("-screen 0 640x480x24 -nolisten tcp"),
                          QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=HelpDefaultHandler.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);

    const QString args = record + QStringLiteral(".args");
    // The record may appear after the child has exited, so the test polls for it for up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(args); }, 10000));
    QFile f(args);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting "a\0" on NUL gives "a" and an empty string, so the trailing empty entry is dropped
    // before counting.
    QStringList recorded = QString::fromUtf8(f.readAll()).split(QChar(0));
    recorded.removeLast();
    ASSERT_EQ(recorded.size(), 1) << recorded.join(u'|').toStdString();
    // toLocalFile decodes percent escapes, so the URL must turn back into the exact manual path,
    // odd characters included.
    EXPECT_EQ(QUrl(recorded.first()).toLocalFile(), manual);
}

} // namespace
