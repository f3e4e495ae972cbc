// The program's own start and ending, driven from its status menu, in a process of its own so
// that a test can look at how it ends: it picks Sleep and, once the action's script has
// started, "Quit Vellomar", then returns from main as the program does. The scripts are the
// given bundle's; the offscreen platform has no tray, so the status item is placed anyway.
//
//   quit_while_script_runs <bundle executable> <file the script makes when it starts>

#include "core/App.h"
#include "core/PowerAction.h"
#include "framework/Application.h"
#include "framework/Platform.h"
#include "kit/StatusMenuItem.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace {

// The desktop's platform, with a place for the status item.
class TrayPlatform : public fw::Platform
{
public:
    bool StatusItemAvailable() override { return true; }
};

// Picks the status menu's item of that title as a click on it would.
void choose(const App& app, const QString& title)
{
    for (const auto& item : app.statusMenuItems())
        if (item->Title() == title)
            item->action()->trigger();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3)
        return 2;
    fw::Application::SetExecutableFileForTesting(args[1]);
    const QString started = args[2];
    TrayPlatform platform;
    fw::Platform::setInstance(&platform);

    int status = 0;
    {
        App app;
        bool asked = false;
        QTimer steps;
        QObject::connect(&steps, &QTimer::timeout, [&] {
            if (!app.statusMenu())
                return;
            if (!asked) {
                asked = true;
                // Waits for the script in the event loop, where these steps go on.
                QTimer::singleShot(0,
                                   [&] { choose(app, PowerActions::Title(PowerAction::Sleep)); });
            } else if (QFileInfo::exists(started)) {
                steps.stop();
                choose(app, QStringLiteral("Quit Vellomar"));
            }
        });
        steps.start(10);
        status = app.Run();
    }
    fw::Platform::setInstance(nullptr);
    return status;
}
