// Takes pictures of both pages of the schedule window for review; not a test.
// Run under an X server: xvfb-run -a schedule_screenshots <folder> [<font family> <points>] [dark]

#include "schedule/PrefsWindow.h"

#include "core/MenuBar1.h"

#include "framework/Application.h"
#include "support/Looks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    ApplyLooksFromArguments(argc, argv);

    // A settings file of its own, with most entries ticked.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QDir().mkpath(home.path() + QStringLiteral("/Brackenvale"));
    QFile::copy(QStringLiteral(VELLOMAR_SOURCE_DIR "/tests/fixtures/schedule/full.prefs"),
                home.path() + QStringLiteral("/Brackenvale/Vellomar.prefs"));
    fw::Application::SetExecutableFileForTesting(
        QStringLiteral(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar"));

    PrefsWindow& window = fw::Window::Instance<PrefsWindow>();
    // Where the desktop has no global menu bar, the menus stand in the window.
    window.SetMenuBar(&MenuBar1::Instance());
    QTimer::singleShot(0, [&window, folder] {
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not shown");
        for (int page = 0; page < 2; ++page) {
            window.TabPanel1()->setCurrentIndex(page);
            QTest::qWait(400); // let the X server draw it
            const QString name = page == 0 ? QStringLiteral("schedule-options")
                                           : QStringLiteral("schedule-schedule");
            window.grab().save(folder + u'/' + name + QStringLiteral("-window.png"));
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"),
                               folder + u'/' + name + QStringLiteral(".png")});
        }
        window.Hide();
    });
    window.LoadEverything();
    window.ShowModal();
    MenuBar1::Release();
    return 0;
}
