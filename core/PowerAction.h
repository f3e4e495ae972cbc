#pragma once

#include <QString>

#include <optional>

// The four power actions. Their numbers are what the settings file stores for an entry's action
// and the order of every action pop-up, so they never change.
enum class PowerAction { ShutDown = 0, Restart = 1, Sleep = 2, LogOff = 3 };

namespace PowerActions {

constexpr PowerAction kAll[] = {PowerAction::ShutDown, PowerAction::Restart, PowerAction::Sleep,
                                PowerAction::LogOff};

// The action a stored number stands for; nullopt for any other number.
std::optional<PowerAction> FromNumber(int number);
int Number(PowerAction action);

// "shut down", "restart", "sleep", "log off": the word the confirmation's texts are made of.
QString Word(PowerAction action);
// "Shut down", "Restart", "Sleep", "Log off": the status menu's items and the pop-ups' entries.
QString Title(PowerAction action);
// The bundle's action script that carries it out.
int ScriptNumber(PowerAction action);
// What the user is told when the script failed.
QString FailureMessage(PowerAction action);
// Shut down and restart end the program with the machine; sleep and log off leave it running.
bool EndsTheProgram(PowerAction action);

} // namespace PowerActions
