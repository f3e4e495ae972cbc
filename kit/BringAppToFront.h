#pragma once

namespace kit {

// Brings the program's own windows to the front, minimised ones restored, in their stacking
// order: an open question ends on top and takes the focus, else the active modal window does.
// Other top-levels (the tray icon's) are left alone. Failures are ignored.
void BringAppToFront();

} // namespace kit
