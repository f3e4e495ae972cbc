#include "core/MyNSMenuItem.h"

#include "core/AboutWindow.h"
#include "core/Globals.h"
#include "core/MakerInfo.h"
#include "framework/Platform.h"
#include "framework/Text.h"
#include "kit/BringAppToFront.h"
#include "schedule/PrefsWindow.h"

#include <QPointer>

const QStringList MyNSMenuItem::kStatusMenu = {
    QStringLiteral("Preferences"),
    QString(),
    PowerActions::Title(PowerAction::ShutDown),
    PowerActions::Title(PowerAction::Restart),
    PowerActions::Title(PowerAction::Sleep),
    PowerActions::Title(PowerAction::LogOff),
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

    for (PowerAction action : PowerActions::kAll) {
        if (fw::TextEquals(title, PowerActions::Title(action))) {
            Globals::HandlePower(action, true);
            return;
        }
    }
    if (is("Preferences")) {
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
        QPointer<AboutWindow> about = &fw::Window::Instance<AboutWindow>();
        about->ShowModal();
        // The wait may be handed back with the window still up (an action ended meanwhile):
        // then the item comes back when the window goes.
        if (about && about->Visible())
            connect(about, &QObject::destroyed, this, [this] { SetEnabled(true); });
        else
            SetEnabled(true);
    } else if (is("Quit Vellomar")) {
        Globals::DoQuit();
    }
}
