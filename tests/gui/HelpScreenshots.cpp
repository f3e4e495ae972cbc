// Takes pictures of the about window and of the two help messages for review; not a test.
// Run under an X server: xvfb-run -a help_screenshots <folder>

#include "core/AboutWindow.h"
#include "core/Globals.h"
#include "framework/Application.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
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
        if (auto* ok = window->findChild<QPushButton*>(QStringLiteral("btnOk")))
            ok->click();
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);
    fw::Application::SetExecutableFileForTesting(
        QStringLiteral(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar"));

    pictureThenOk(QStringLiteral("about"));
    fw::Window::Instance<AboutWindow>().ShowModal();
    pictureThenOk(QStringLiteral("help-missing"));
    Globals::ErrorMsg(QStringLiteral("User manual was not found, it is missing."));
    pictureThenOk(QStringLiteral("help-unable"));
    Globals::ErrorMsg(QStringLiteral("Unable to open the user manual."));
    return 0;
}
