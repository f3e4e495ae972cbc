#include "core/App.h"

#include "core/Globals.h"
#include "core/MyNSMenuItem.h"
#include "core/Pictures.h"
#include "core/SupPrefs.h"
#include "kit/StatusItem.h"
#include "kit/StatusMenu.h"
#include "kit/StatusMenuItem.h"
#include "schedule/PrefsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTimer>

namespace {

int g_trayWaitMs = 60000;
// A few looks a second: the icon docks soon after the panel's tray comes up.
constexpr int kTrayPollMs = 250;

} // namespace

App::App() = default;

App::~App()
{
    // The tray lets go of the menu first; each item takes its action out of the menu as it goes;
    // then the menu itself, and the icon leaves the tray last.
    if (statusitem)
        statusitem->SetMenu(nullptr);
    items.clear();
    menu.reset();
    statusitem.reset();
}

void App::Event_Open()
{
    // Told once: the schedule reads the same file every minute.
    const QString failure = SupPrefs::PrefFileName().isEmpty() ? SupPrefs::WriteFirstRunDefaults()
                                                               : SupPrefs::ReadFailure();
    if (!failure.isEmpty())
        Globals::ErrorBox(failure);

    Globals::ShuttingDown = false;

    // Created hidden; its Open event loads the settings and starts the scheduler.
    fw::Window::Instance<PrefsWindow>().SetMenuBar(MenuBar());

    statusitem = std::make_unique<kit::StatusItem>();
    if (!statusitem->CreateMenu()) {
        switch (waitForTray()) {
        case TrayWait::Placed:
            break;
        case TrayWait::Quitting:
            return;
        case TrayWait::TimedOut:
            Globals::ErrorBox(QStringLiteral("Vellomar needs a system tray (notification area) on "
                                             "the panel, and none was found. Vellomar will quit "
                                             "now."));
            Quit(0);
            return;
        }
    }
    statusitem->SendActionOn(6); // the left button's press and release
    SetIcon();
    statusitem->SetTitle(QString());
    statusitem->SetHighlightMode(true);
    buildStatusMenu();

    if (SupPrefs::IsOn(QStringLiteral("ShowPrefsOnStart"))) {
        PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
        prefs.LoadEverything();
        prefs.ShowModal();
    }
}

void App::SetTrayWaitForTesting(int milliseconds)
{
    g_trayWaitMs = milliseconds;
}

App::TrayWait App::waitForTray()
{
    // Started at login, the program often comes up before the panel's tray. The event loop
    // runs meanwhile, so the scheduler keeps its minutes.
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer waited;
    bool ended = false;
    TrayWait result = TrayWait::TimedOut;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (statusitem->CreateMenu())
            result = TrayWait::Placed;
        else if (waited.elapsed() < g_trayWaitMs)
            return;
        ended = true;
        loop.quit();
    });
    waited.start();
    poll.start(kTrayPollMs);
    loop.exec();
    // Ended from outside: the program quits (a scheduled action, for one).
    return ended ? result : TrayWait::Quitting;
}

QImage App::IconMask(int size)
{
    QImage mask(size, size, QImage::Format_ARGB32);
    mask.fill(Qt::white);
    QPainter g(&mask);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::black);
    g.drawEllipse(QRectF(0, 0, size, size));
    return mask;
}

QIcon App::StatusIcon()
{
    // Each size is cut with a mask of its own size; the tray or task bar picks the size that
    // fits instead of blowing up the 16-pixel one. Without the 16-pixel picture the icon shows
    // the mask's disc in its place.
    QIcon icon;
    for (int size : Pictures::kStatusIconSizes) {
        const QPixmap* picture = Pictures::menubar_colour(size);
        if (picture || size == 16)
            icon.addPixmap(kit::StatusItem::MaskedImage(picture, IconMask(size)));
    }
    return icon;
}

void App::SetIcon()
{
    statusitem->SetImage(StatusIcon());
}

void App::SetUpDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("vellomar"));
    QApplication::setWindowIcon(StatusIcon());
}

void App::buildStatusMenu()
{
    menu = std::make_unique<kit::StatusMenu>(QString());
    for (const QString& title : MyNSMenuItem::kStatusMenu) {
        std::unique_ptr<kit::StatusMenuItem> entry;
        if (title.isEmpty()) {
            entry = std::make_unique<kit::StatusMenuItem>();
            entry->CreateSeparator();
        } else {
            entry = std::make_unique<MyNSMenuItem>();
            entry->CreateMenuItem(QString(), QString());
            entry->SetTitle(title);
        }
        menu->addItem(entry.get());
        items.push_back(std::move(entry));
    }
    statusitem->SetMenu(menu.get());
}
