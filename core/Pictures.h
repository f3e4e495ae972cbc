#pragma once

class QPixmap;

// The bundle's pictures, each read from the Resources folder on first use and held from then
// on. nullptr while the picture cannot be read; each call then tries again.
namespace Pictures {

const QPixmap* App48();          // "App48.png", the 48 x 48 application picture
const QPixmap* menubar_colour(); // "menubar_colour.png", the 16 x 16 status-bar picture
const QPixmap* close_48();       // "10.png", the 48 x 48 error picture

// The sizes the status-bar picture is drawn in, so a tray or task bar of any size finds one
// that fits: 16 is menubar_colour() itself, the others "menubar_colour_<size>.png".
inline constexpr int kStatusIconSizes[] = {16, 22, 24, 32, 48, 64};
// The status-bar picture in one of those sizes; nullptr for any other size.
const QPixmap* menubar_colour(int size);

// Empties every cache, so that each test case starts as the program does.
void ForgetForTesting();

} // namespace Pictures
