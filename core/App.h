#pragma once

#include "framework/Application.h"

#include <memory>
#include <vector>

class QIcon;
class QImage;
class QMenuBar;
namespace kit {
class StatusItem;
class StatusMenu;
class StatusMenuItem;
} // namespace kit

// The application object: at start it writes the first-run settings and puts the status item
// with its menu into the tray. The program has no main window.
class App : public fw::Application
{
    Q_OBJECT
public:
    App();
    ~App() override;

    QMenuBar* MenuBar() const { return m_menuBar; }
    void SetMenuBar(QMenuBar* menuBar) { m_menuBar = menuBar; }

    // The tray icon, its menu and the menu's entries in order, separators included; all
    // nullptr or empty until start-up has placed the icon.
    kit::StatusItem* statusItem() const { return statusitem.get(); }
    kit::StatusMenu* statusMenu() const { return menu.get(); }
    const std::vector<std::unique_ptr<kit::StatusMenuItem>>& statusMenuItems() const
    {
        return items;
    }

    // The status-bar picture cut to a circle, in each size the bundle holds it in.
    void SetIcon();
    // The mask SetIcon cuts the picture with: a black disc touching all four edges.
    static QImage IconMask(int size = 16);
    // What SetIcon hands to the status item: the masked picture at every size drawn.
    static QIcon StatusIcon();
    // The same picture on every window, and the name of the program's menu entry, so title
    // bars and task bars show the program as the desktop knows it. Called once at start.
    static void SetUpDesktopIdentity();

    // Start-up: first-run settings, then the status item with its menu.
    void Event_Open() override;

    // How long start-up waits for a tray to appear (a minute); tests shorten it.
    static void SetTrayWaitForTesting(int milliseconds);

private:
    enum class TrayWait { Placed, TimedOut, Quitting };
    TrayWait waitForTray();
    void buildStatusMenu();

    QMenuBar* m_menuBar = nullptr;
    // Set once at start-up and kept for the life of the application; ~App takes them down in
    // an order of its own.
    std::vector<std::unique_ptr<kit::StatusMenuItem>> items;
    std::unique_ptr<kit::StatusMenu> menu;
    std::unique_ptr<kit::StatusItem> statusitem;
};
