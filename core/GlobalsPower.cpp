#include "core/Globals.h"

#include "core/ShutDownWindow.h"
#include "core/SupPrefs.h"
#include "framework/Application.h"
#include "framework/Platform.h"
#include "framework/Text.h"
#include "schedule/PrefsWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVariantList>

namespace Globals {

namespace {

// The bundle's action scripts by number.
constexpr int kScriptLogOff = 168;
constexpr int kScriptRestart = 169;
constexpr int kScriptSleep = 170;
constexpr int kScriptShutDown = 171;

// Integers pass as numbers, anything else as its text.
void runScript(int number, const QVariantList& parameters)
{
    QStringList arguments;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QVariant& p = parameters.at(i);
        arguments.append(p.typeId() == QMetaType::Int ? fw::Str(p.toInt()) : p.toString());
    }
    // The outcome is not looked at: a failed action is not reported.
    fw::Platform::instance().RunScript(number, arguments);
}

void AS_shutdown(const QVariantList& parameters)
{
    runScript(kScriptShutDown, parameters);
}

void AS_restart(const QVariantList& parameters)
{
    runScript(kScriptRestart, parameters);
}

void AS_sleep(const QVariantList& parameters)
{
    runScript(kScriptSleep, parameters);
}

void AS_logoff(const QVariantList& parameters)
{
    runScript(kScriptLogOff, parameters);
}

// Asks in the confirmation window and waits for its answer in GoAhead.
void confirm(int type, bool manual, const QString& word)
{
    const bool cancelPrevented = SupPrefs::IsOn(QStringLiteral("Prevent")) && !manual;
    const QString message =
        manual ? QStringLiteral("Do you want this machine to ") + fw::Titlecase(word) + u'?'
               : QStringLiteral("This machine is scheduled to ") + fw::Titlecase(word) + u'.';

    ShutDownWindow& window = fw::Window::Instance<ShutDownWindow>();
    window.ShutDownType = type;
    if (!manual)
        window.btnCancel()->setVisible(!cancelPrevented);
    window.stMsg()->setText(message);
    window.stCountDown()->setText(QString());
    // Returns once the window has closed; it is gone then.
    window.ShowModal();
}

void carryOut(int type)
{
    const QVariantList none;
    switch (type) {
    case 0:
        AS_shutdown(none);
        break;
    case 1:
        AS_restart(none);
        break;
    case 2:
        AS_sleep(none);
        break;
    case 3:
        AS_logoff(none);
        break;
    }
}

// What follows a carried-out action: the program ends with the machine going down, and stays
// for a sleep or a log off. The schedule window is closed (types 0, 1) or hidden (2, 3) here.
void afterAction(int type)
{
    PrefsWindow* prefs = fw::Window::Find<PrefsWindow>();
    if (type == 0 || type == 1) {
        if (prefs)
            prefs->Close();
        fw::Application::Quit(0);
    } else if (prefs) {
        prefs->Hide();
    }
}

} // namespace

QString GetShutDownStr(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("shut down");
    case 1:
        return QStringLiteral("restart");
    case 2:
        return QStringLiteral("sleep");
    case 3:
        return QStringLiteral("log off");
    default:
        return QString();
    }
}

void HandlePower(int type, bool manual)
{
    // One action at a time: a request while a confirmation is up is dropped.
    if (ShuttingDown)
        return;
    if (type < 0 || type > 3)
        return;
    const QString word = GetShutDownStr(type);

    const bool ask =
        SupPrefs::IsOn(manual ? QStringLiteral("AskWhenManual") : QStringLiteral("Confirm"));
    if (ask)
        confirm(type, manual, word);
    else
        GoAhead = true;

    // Settled before anything runs, so nothing blocks a later request.
    ShuttingDown = false;

    if (GoAhead) {
        carryOut(type);
        afterAction(type);
    }
}

} // namespace Globals
