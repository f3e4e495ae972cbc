#include "core/MyNSMenuItem.h"

#include "core/AboutWindow.h"
#include "core/Globals.h"
#include "core/MakerInfo.h"
#include "framework/Platform.h"
#include "framework/Text.h"
#include "kit/BringAppToFront.h"
#include "schedule/PrefsWindow.h"

const QStringList MyNSMenuItem::kStatusMenu = {
    QStringLiteral("Preferences"),
    QString(),
    QStringLiteral("Shut down"),
    QStringLiteral("Restart"),
    QStringLiteral("Sleep"),
    QStringLiteral("Log off"),
    QString(),
    QStringLiteral("Help"),
    QStringLiteral("Website"),
    QStringLiteral("About"),
    QStringLiteral("Quit Vellomar"),
};

void MyNSMenuItem::Event_Action()
{
    const QString title = Title();
    const auto is = [&title](const char* text) {
        return fw::TextEquals(title, QLatin1String(text));
    };

    if (is("Shut down")) {
        Globals::HandlePower(0, true);
    } else if (is("Restart")) {
        Globals::HandlePower(1, true);
    } else if (is("Sleep")) {
        Globals::HandlePower(2, true);
    } else if (is("Log off")) {
        Globals::HandlePower(3, true);
    } else if (is("Preferences")) {
        PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
        if (prefs.Visible()) {
            kit::BringAppToFront();
        } else {
            prefs.LoadEverything();
            prefs.ShowModal();
        }
    } else if (is("Help")) {
        Globals::DoHelp();
    } else if (is("Website")) {
        fw::ShowURL(MakerInfo::kWebAddress);
    } else if (is("About")) {
        // One about window at a time: the item stays off while it is up.
        SetEnabled(false);
        fw::Window::Instance<AboutWindow>().ShowModal();
        SetEnabled(true);
    } else if (is("Quit Vellomar")) {
        Globals::DoQuit();
    }
}
