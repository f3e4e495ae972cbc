/*
 * Defines the program-wide flags, all cleared at start.
 */
#include "core/Globals.h"

namespace Globals {

bool ShuttingDown = false;
bool RunningAction = false;
bool GoAhead = false;
// Zero opens the schedule window on its Options page.
int ActivePanel = 0;

} // namespace Globals
