// Takes pictures of the about window, the help messages, an error box and the confirmation
// window for review; not a test. No action can run: the platform is a recording stand-in.
// Run under an X server: xvfb-run -a help_screenshots <folder> [<font family> <points>] [dark]

#include "core/AboutWindow.h"
#include "core/Globals.h"
#include "core/ShutDownWindow.h"
#include "framework/Application.h"
#include "support/FakePlatform.h"
#include "support/Looks.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QString g_folder;

// Once a modal window is up: a picture of the whole screen and of the window, then "OK".
void pictureThenOk(const QString& name)
{
    QTimer::singleShot(0, [name] {
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }))
            return;
        QWidget* window = QApplication::activeModalWidget();
        QTest::qWait(400); // let the X server draw it
        QProcess::execute(
            QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), g_folder + u'/' + name + ".png"});
        window->grab().save(g_folder + u'/' + name + "-window.png");
        if (auto* confirmation = qobject_cast<ShutDownWindow*>(window))
            confirmation->Close();
        else if (auto* ok = window->findChild<QPushButton*>(QStringLiteral("btnOk")))
            ok->click();
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FakePlatform platform;
    QTemporaryDir home; // settings of its own: no countdown, nothing of the user's read
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    ApplyLooksFromArguments(argc, argv);
    QDir().mkpath(g_folder);
    fw::Application::SetExecutableFileForTesting(
        QStringLiteral(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar"));

    pictureThenOk(QStringLiteral("about"));
    fw::Window::Instance<AboutWindow>().ShowModal();
    pictureThenOk(QStringLiteral("help-missing"));
    Globals::ErrorMsg(QStringLiteral("User manual was not found, it is missing."));
    pictureThenOk(QStringLiteral("help-unable"));
    Globals::ErrorMsg(QStringLiteral("Unable to open the user manual."));
    pictureThenOk(QStringLiteral("error-box"));
    Globals::ErrorBox(QStringLiteral("Vellomar could not shut down this machine."));

    ShutDownWindow& confirmation = fw::Window::Instance<ShutDownWindow>();
    confirmation.ShutDownType = PowerActions::Number(PowerAction::ShutDown);
    confirmation.stMsg()->setText(QStringLiteral("Do you want this machine to Shut Down?"));
    confirmation.stCountDown()->setText(QStringLiteral("Automatic shut down in 44 secs"));
    pictureThenOk(QStringLiteral("confirmation"));
    confirmation.ShowModal();
    return 0;
}
