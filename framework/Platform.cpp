#include "framework/Platform.h"

#include "framework/Application.h"
#include "framework/EventWait.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QSystemTrayIcon>

#include <canberra.h>

#include <memory>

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

// Keeps a script that outlives the program's wait. Deleting its QProcess would kill it; the
// list keeps it reachable until it ends, or until the program has gone. The list is never
// destroyed: taken down with the statics at exit, it would drop processes still running, which
// a leak checker rightly reports as lost, while the processes themselves must not be deleted.
void leaveRunning(std::unique_ptr<QProcess> process)
{
    static auto* const running = new QList<QProcess*>;
    QProcess* p = process.release();
    p->disconnect();
    running->append(p);
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    QObject::connect(p, &QObject::destroyed, [p] { running->removeAll(p); });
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
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // Waits in the event loop: a script may sit behind a password prompt for as long as the user
    // likes, and the tray menu and the windows must stay alive meanwhile. Windows opened
    // meanwhile hand control back once it ends (EventWait).
    EventWait wait(EventWait::Holding);
    QObject::connect(process.get(), &QProcess::finished, [&wait] { wait.End(); });
    QObject::connect(process.get(), &QProcess::errorOccurred,
                     [&wait](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             wait.End();
                     });
    process->start(QStringLiteral("/bin/sh"), QStringList{script} + parameters);
    if (process->state() != QProcess::NotRunning)
        wait.Run();
    if (process->state() != QProcess::NotRunning) {
        // The program quits meanwhile. The script goes on by itself, neither awaited nor
        // killed half-way: it may be asking for the very action.
        leaveRunning(std::move(process));
        return kLeftRunning;
    }
    if (process->error() == QProcess::FailedToStart)
        return -1;
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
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
