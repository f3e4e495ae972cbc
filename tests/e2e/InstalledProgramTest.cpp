// `cmake --install` into a prefix of its own: the bundle, the launcher on PATH and the menu entry
// land in place, and the program started through the launcher finds its settings, pictures,
// manual and scripts there and writes its login item for the installed bundle. The installed
// action scripts are swapped for recording ones before the program starts.

#include "support/XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares equal only to
// another missing or empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Output holds stdout and stderr merged; -1 stands for no finish within 120 s or a crash,
// otherwise the exit code is returned.
int run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(InstalledProgramTest, RunsFromTheInstalledPlace)
{
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/usr");
    QString log;
    // The install log is printed only when the install fails.
    ASSERT_EQ(run(QStringLiteral(VELLOMAR_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(VELLOMAR_BINARY_DIR),
                   QStringLiteral("--prefix"), prefix},
                  &log),
              0)
        << log.toStdString();

    const QString bundle = prefix + QStringLiteral("/lib/vellomar/Vellomar.app");
    const QString executable = bundle + QStringLiteral("/Contents/bin/Vellomar");
    const QFileInfo launcher(prefix + QStringLiteral("/bin/vellomar"));
    ASSERT_TRUE(launcher.isSymLink());
    // Comparing canonical paths makes the check pass whether the link target is relative or
    // absolute.
    EXPECT_EQ(launcher.canonicalFilePath(), QFileInfo(executable).canonicalFilePath());
    const QString resources = bundle + QStringLiteral("/Contents/Resources/");
    for (const char* file : {"App48.png", "menubar_colour.png", "10.png", "help.pdf"})
        EXPECT_TRUE(QFileInfo(resources + QString::fromLatin1(file)).size() > 0) << file;
    for (const char* name : {"168", "169", "170", "171", "dbus-call"}) {
        const QString script = QStringLiteral("Scripts/%1.sh").arg(QLatin1String(name));
        // The installed scripts must match the sources byte for byte; this runs before they are
        // overwritten below.
        EXPECT_EQ(contents(resources + script),
                  contents(QStringLiteral(VELLOMAR_SOURCE_DIR "/Resources/") + script))
            << script.toStdString();
    }
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/share/icons/hicolor/48x48/apps/vellomar.png"))
                    .isFile());
    const QString entry = prefix + QStringLiteral("/share/applications/vellomar.desktop");
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"), {entry}, &log), 0) << log.toStdString();

    // Nothing the test does may reach the real actions.
    const QString record = dir.path() + QStringLiteral("/scripts.log");
    // Each action script is replaced by one that appends its number to scripts.log, and that log
    // must still be absent at the end.
    for (int n : {168, 169, 170, 171}) {
        QFile f(resources + QStringLiteral("Scripts/%1.sh").arg(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\necho %1 >> '%2'\n").arg(n).arg(record).toUtf8());
    }

    XSession x;
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    const QString configHome = dir.path() + QStringLiteral("/config");
    QDir().mkpath(configHome + QStringLiteral("/Brackenvale"));
    QFile settings(configHome + QStringLiteral("/Brackenvale/Vellomar.prefs"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("ShowPrefsOnStart=True\nAddToLogInItems=True\nConfirm=True\n");
    settings.close();

    // The program is started through the launcher link, as a user's start from PATH would be.
    QProcess* app = x.start(launcher.filePath(), {}, x.environment(configHome));
    const auto shown = x.waitForWindow(QStringLiteral("^Vellomar$"), isScheduleWindow);
    ASSERT_TRUE(shown) << "no schedule window";
    QTest::qWait(300);
    // The content area is the bottom 518 rows of the window, so its top edge is bottom minus 517;
    // "Apply & Close" sits at (77, 488) inside it.
    const QPoint content(shown->geometry.left(), shown->geometry.bottom() - 517);
    x.click(content + QPoint(77, 488)); // "Apply & Close"
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("^Vellomar$"), isScheduleWindow));

    const QString autostart = configHome + QStringLiteral("/autostart/Vellomar.desktop");
    // The autostart entry may be written after the window has closed, so the test polls for it for
    // up to 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(autostart); }, 5000));
    const QString exec = QString::fromUtf8(contents(autostart));
    // The Exec line must quote the canonical path of the installed executable, not the launcher's
    // path.
    EXPECT_TRUE(exec.contains(QStringLiteral("Exec=\"") +
                              QFileInfo(executable).canonicalFilePath() + QStringLiteral("\"\n")))
        << exec.toStdString();
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"), {autostart}, &log), 0)
        << log.toStdString();
    EXPECT_TRUE(contents(configHome + QStringLiteral("/Brackenvale/Vellomar.prefs"))
                    .contains("AddToLogInItems=True\n"));
    // Apply & Close only closes the window; the program keeps running.
    EXPECT_EQ(app->state(), QProcess::Running);
    EXPECT_FALSE(QFileInfo::exists(record));
}
