#pragma once

#include <QSize>

class QWidget;

namespace fw {

// Lets every text of a shown top-level window appear in full with whatever font the desktop
// gives it. Controls keep their places. A control whose text does not fit grows into free room
// to its right, and down when its text needs more height (a word-wrapped label first of all),
// never over a sibling nor out of its parent; where that room is not enough, every text of the
// window steps down in size together, half a point at a time, to a floor of three quarters.
//
// Each run starts again from the sizes and fonts the controls had when the window was first
// fitted, so it may run whenever texts have changed. After the first run the window fits
// itself again when the application's font changes.
void FitText(QWidget& window);

// The room the control's text needs with its current font, in the control's own size: an empty
// size when it shows no text or lays its text out itself (tab bars, menu bars). For a
// word-wrapped label the width is its longest word's and the height is for its present width.
QSize TextNeed(const QWidget& control);

} // namespace fw
