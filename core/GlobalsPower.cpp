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
    return runScript(PowerActions::ScriptNumber(PowerAction::ShutDown), parameters);
}

int AS_restart(const QVariantList& parameters)
{
    return runScript(PowerActions::ScriptNumber(PowerAction::Restart), parameters);
}

int AS_sleep(const QVariantList& parameters)
{
    return runScript(PowerActions::ScriptNumber(PowerAction::Sleep), parameters);
}

int AS_logoff(const QVariantList& parameters)
{
    return runScript(PowerActions::ScriptNumber(PowerAction::LogOff), parameters);
}

// Asks in the confirmation window and waits for its answer in GoAhead.
void confirm(PowerAction action, bool manual, const QString& word)
{
    const bool cancelPrevented = SupPrefs::IsOn(QStringLiteral("Prevent")) && !manual;
    const QString message =
        manual ? QStringLiteral("Do you want this machine to ") + fw::Titlecase(word) + u'?'
               : QStringLiteral("This machine is scheduled to ") + fw::Titlecase(word) + u'.';

    ShutDownWindow& window = fw::Window::Instance<ShutDownWindow>();
    window.ShutDownType = PowerActions::Number(action);
    if (!manual)
        window.btnCancel()->setVisible(!cancelPrevented);
    window.stMsg()->setText(message);
    window.stCountDown()->setText(QString());
    // Returns once the window has closed; it is gone then.
    window.ShowModal();
}

// Runs the action's script and waits for it in the event loop; its exit code, 0 when it did
// its work. Requests that come meanwhile are dropped.
int carryOut(PowerAction action)
{
    struct Running
    {
        Running() { RunningAction = true; }
        ~Running() { RunningAction = false; }
    } running;
    const QVariantList none;
    switch (action) {
    case PowerAction::ShutDown:
        return AS_shutdown(none);
    case PowerAction::Restart:
        return AS_restart(none);
    case PowerAction::Sleep:
        return AS_sleep(none);
    case PowerAction::LogOff:
        return AS_logoff(none);
    }
    return -1;
}

// What follows a carried-out action: the program ends with the machine going down, and stays
// for a sleep or a log off, or when the action failed. The schedule window is closed or hidden
// here.
void afterAction(PowerAction action, bool done)
{
    PrefsWindow* prefs = fw::Window::Find<PrefsWindow>();
    if (done && PowerActions::EndsTheProgram(action)) {
        if (prefs)
            prefs->Close();
        fw::Application::Quit(0);
        return;
    }
    if (prefs)
        prefs->Hide();
    if (!done)
        ErrorBox(PowerActions::FailureMessage(action));
}

// Whether to ask: only a stored "False" skips the question, so settings that cannot be read
// never skip one the user asked for.
bool wantsQuestion(bool manual)
{
    return !SupPrefs::IsOff(manual ? QStringLiteral("AskWhenManual") : QStringLiteral("Confirm"));
}

} // namespace

QString GetShutDownStr(int type)
{
    const auto action = PowerActions::FromNumber(type);
    return action ? PowerActions::Word(*action) : QString();
}

void HandlePower(PowerAction action, bool manual)
{
    // One action at a time: a request while a confirmation is up or a script runs is dropped.
    if (ShuttingDown || RunningAction)
        return;
    const QString word = PowerActions::Word(action);

    if (wantsQuestion(manual))
        confirm(action, manual, word);
    else
        GoAhead = true;

    // Settled before anything runs, so nothing blocks a later request.
    ShuttingDown = false;

    if (GoAhead) {
        const int code = carryOut(action);
        // The program quit while the script ran: nothing is left to report or hide.
        if (code == fw::Platform::kLeftRunning)
            return;
        afterAction(action, code == 0);
    }
}

} // namespace Globals
