#pragma once

#include "core/PowerAction.h"

#include <QString>

// Shared helpers and flags of the whole program.
namespace Globals {

// True while a confirmation window is up: the dispatcher and the scheduler then do nothing.
extern bool ShuttingDown;
// True while an action's script runs: requests are dropped then, as during a confirmation.
extern bool RunningAction;
// The answer of the last confirmation: true carries the action out.
extern bool GoAhead;
// The schedule window's last selected page (0 Options, 1 Schedule), for this run only.
extern int ActivePanel;

// Times of day are stored as four digits on the 24-hour clock ("0905") and edited as a 12-hour
// hour, a minute and AM/PM (pop-up index 0 AM, 1 PM).
QString Time24To24Str(int hour, int minute);
QString Time12StrTo24Str(const QString& hourText, const QString& minuteText, bool am);
QString HourStrFrom24Str(const QString& time);
QString MinStrFrom24Str(const QString& time);
int AMPMfrom24Str(const QString& time);
bool ValidTime(int hour, int minute, bool twelveHour);
bool ValidDate(int day, int month, int year);
int MaxYear();

// HandlePower is the only way to start a power action; manual is true for an action picked from
// the status menu.
void HandlePower(PowerAction action, bool manual);
// The action's word for a stored action number, empty for any other number.
QString GetShutDownStr(int type);

// Modal message windows titled with the product name, waiting for "OK".
void ErrorBox(const QString& message);
void ErrorMsg(const QString& message);

void DoHelp();
void DoQuit();
QString GetVersionStr();
// The version text for these numbers: major, ".", minor with at least two digits (1.05).
QString GetVersionStr(int major, int minor);

} // namespace Globals
