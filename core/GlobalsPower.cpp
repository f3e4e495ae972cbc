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

// Integers pass as numbers, anything else as its text. The result is the script's exit code,
// or -1 when it is missing or could not run: 0 means the action was asked for.
int runScript(int number, const QVariantList& parameters)
{
    QStringList arguments;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QVariant& p = parameters.at(i);
        arguments.append(p.typeId() == QMetaType::Int ? fw::Str(p.toInt()) : p.toString());
    }
    return fw::Platform::instance().RunScript(number, arguments);
}

int AS_shutdown(const QVariantList& parameters)
{
    return runScript(kScriptShutDown, parameters);
}

int AS_restart(const QVariantList& parameters)
{
    return runScript(kScriptRestart, parameters);
}

int AS_sleep(const QVariantList& parameters)
{
    return runScript(kScriptSleep, parameters);
}

int AS_logoff(const QVariantList& parameters)
{
    return runScript(kScriptLogOff, parameters);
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

// Runs the action's script and waits for it in the event loop; true when it did its work.
// Requests that come meanwhile are dropped.
bool carryOut(int type)
{
    struct Running
    {
        Running() { RunningAction = true; }
        ~Running() { RunningAction = false; }
    } running;
    const QVariantList none;
    switch (type) {
    case 0:
        return AS_shutdown(none) == 0;
    case 1:
        return AS_restart(none) == 0;
    case 2:
        return AS_sleep(none) == 0;
    case 3:
        return AS_logoff(none) == 0;
    }
    return false;
}

QString failureMessage(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("Vellomar could not shut down this machine.");
    case 1:
        return QStringLiteral("Vellomar could not restart this machine.");
    case 2:
        return QStringLiteral("Vellomar could not put this machine to sleep.");
    default:
        return QStringLiteral("Vellomar could not log you off.");
    }
}

// What follows a carried-out action: the program ends with the machine going down, and stays
// for a sleep or a log off, or when the action failed. The schedule window is closed (types 0,
// 1) or hidden here.
void afterAction(int type, bool done)
{
    PrefsWindow* prefs = fw::Window::Find<PrefsWindow>();
    if (done && (type == 0 || type == 1)) {
        if (prefs)
            prefs->Close();
        fw::Application::Quit(0);
        return;
    }
    if (prefs)
        prefs->Hide();
    if (!done)
        ErrorBox(failureMessage(type));
}

// Whether to ask: only a stored "False" skips the question, so settings that cannot be read
// never skip one the user asked for.
bool wantsQuestion(bool manual)
{
    const QString value =
        SupPrefs::GetPref(manual ? QStringLiteral("AskWhenManual") : QStringLiteral("Confirm"));
    return !fw::TextEquals(value, QStringLiteral("False"));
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
    // One action at a time: a request while a confirmation is up or a script runs is dropped.
    if (ShuttingDown || RunningAction)
        return;
    if (type < 0 || type > 3)
        return;
    const QString word = GetShutDownStr(type);

    if (wantsQuestion(manual))
        confirm(type, manual, word);
    else
        GoAhead = true;

    // Settled before anything runs, so nothing blocks a later request.
    ShuttingDown = false;

    if (GoAhead) {
        const bool done = carryOut(type);
        afterAction(type, done);
    }
}

} // namespace Globals
