/*
 * Maps each power action to its texts, its script number and whether it ends the program, through
 * one table indexed by the action's number. FromNumber is the only check on a stored number; every
 * other lookup takes a PowerAction and indexes the table directly.
 */
#include "core/PowerAction.h"

namespace PowerActions {

namespace {

struct Info
{
    const char* word;
    const char* title;
    int script;
    const char* failure;
    bool endsTheProgram;
};

// In the actions' order.
const Info kInfo[] = {
    {"shut down", "Shut down", 171, "Vellomar could not shut down this machine.", true},
    {"restart", "Restart", 169, "Vellomar could not restart this machine.", true},
    {"sleep", "Sleep", 170, "Vellomar could not put this machine to sleep.", false},
    {"log off", "Log off", 168, "Vellomar could not log you off.", false},
};
// A row missing or left over for any action stops the build.
static_assert(std::size(kInfo) == std::size(kAll));

const Info& info(PowerAction action)
{
    // The number is the row index, so the rows must follow the enum values 0 to 3.
    return kInfo[Number(action)];
}

} // namespace

std::optional<PowerAction> FromNumber(int number)
{
    for (PowerAction action : kAll)
        if (Number(action) == number)
            return action;
    return std::nullopt;
}

int Number(PowerAction action)
{
    return static_cast<int>(action);
}

QString Word(PowerAction action)
{
    return QString::fromLatin1(info(action).word);
}

QString Title(PowerAction action)
{
    return QString::fromLatin1(info(action).title);
}

int ScriptNumber(PowerAction action)
{
    return info(action).script;
}

QString FailureMessage(PowerAction action)
{
    return QString::fromLatin1(info(action).failure);
}

bool EndsTheProgram(PowerAction action)
{
    return info(action).endsTheProgram;
}

} // namespace PowerActions
