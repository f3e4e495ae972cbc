#pragma once

class QPixmap;

// The bundle's pictures, each read from the Resources folder on first use and held from then
// on. nullptr while the picture cannot be read; each call then tries again.
namespace Pictures {

const QPixmap* App48();          // "App48.png", the 48 x 48 application picture
const QPixmap* menubar_colour(); // "menubar_colour.png", the 16 x 16 status-bar picture
const QPixmap* close_48();       // "10.png", the 48 x 48 error picture

} // namespace Pictures
