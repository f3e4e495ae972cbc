#include "framework/Platform.h"

#include "framework/Application.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSystemTrayIcon>

#include <canberra.h>

namespace fw {

namespace {

Platform* g_platform = nullptr;

Platform& desktopPlatform()
{
    static Platform platform;
    return platform;
}

// The connection to the desktop's sound server: made on the first beep, named for the program
// so the desktop's sound settings list it as Vellomar, and closed when the event loop ends.
ca_context* soundContext()
{
    static ca_context* context = nullptr;
    static bool made = false;
    if (made)
        return context;
    made = true;
    if (ca_context_create(&context) != CA_SUCCESS)
        return context = nullptr;
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Vellomar", CA_PROP_APPLICATION_ID,
                            "vellomar", nullptr);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        ca_context_destroy(context);
        context = nullptr;
    });
    return context;
}

bool playBell()
{
    ca_context* context = soundContext();
    return context &&
           ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                           "Vellomar confirmation", nullptr) == CA_SUCCESS;
}

} // namespace

Platform& Platform::instance()
{
    return g_platform ? *g_platform : desktopPlatform();
}

void Platform::setInstance(Platform* platform)
{
    g_platform = platform;
}

void Platform::Beep()
{
    if (!playBell())
        QApplication::beep();
}

QPoint Platform::MousePosition()
{
    return QCursor::pos();
}

bool Platform::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

int Platform::RunScript(int number, const QStringList& parameters)
{
    const QString resources = Application::ResourcesFolder();
    if (resources.isEmpty())
        return -1;
    const QString script = resources + QStringLiteral("/Scripts/%1.sh").arg(number);
    if (!QFileInfo(script).isFile())
        return -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Waits in the event loop: a script may sit behind a password prompt for as long as the user
    // likes, and the tray menu and the windows must stay alive meanwhile.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop,
                     [&loop](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             loop.quit();
                     });
    process.start(QStringLiteral("/bin/sh"), QStringList{script} + parameters);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // The loop also ends when the program quits; the script's outcome is still awaited then.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    if (process.error() == QProcess::FailedToStart)
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool Platform::StatusItemAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void ShowURL(const QString& address)
{
    Platform::instance().OpenUrl(QUrl::fromUserInput(address));
}

} // namespace fw
