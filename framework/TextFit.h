#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QFont;
class QLabel;
class QWidget;

namespace fw {

// Windows are designed, in pixels, for the "System" font of this pixel size.
constexpr int kDesignFontPixels = 13;

// How much larger than the design's the given font is: its pixel size over the design font's,
// never below 1. At the common 9 and 10 points on a 96 dpi screen it is 1.
double DesignScale(const QFont& font);

// A design rectangle at a scale of its own across and down. Its edges are scaled, so controls
// that touch or stand apart in the design still do.
QRect ScaledRect(const QRect& design, double scaleX, double scaleY);

// Room for the frame that the window manager puts around the top-level window: what it is once
// the window has been shown with one, and at least a title bar of two lines of the window's font
// and thin borders, as title bars follow the desktop's font. The scale's cap to the screen and
// the window's placement both reckon with this frame.
QMargins FrameAllowance(const QWidget& window);

// Lays the window out at its design times the desktop font's scale (DesignScale of the window's
// font): its content area, each control's place and size in it (on a DesignPage too), and the
// controls' own fonts. Where the window, with its FrameAllowance, would not fit the available
// area of its screen at that scale, its places are laid out at the largest scale at which it
// does, across and down each on its own; its texts keep the desktop font's size all the same. Fonts
// the design gives in pixels grow by the desktop font's scale, and further where the smallest of
// them would read smaller than the window's font, so that they keep their proportions to each
// other; no control's text is smaller than the window's. The first call takes the window as it
// stands as its design; controls made later join with what they look like then.
void ScaleToDesktopFont(QWidget& window);

// Lets every text of a shown top-level window appear in full with whatever font the desktop
// gives it: lays the window out at the desktop font's scale (ScaleToDesktopFont), then grows a
// control whose text still does not fit into free room to its right, and down when its text
// needs more height (a word-wrapped label first of all), never over a sibling nor out of its
// parent; a control moved along its line keeps at least the design's gap to the one that moved
// it. Texts keep the window's size: none is drawn smaller to fit. Pictures keep theirs too: where
// the scale is capped below the design's, a label grows, the same way, to show its picture whole.
//
// Each run starts again from the design, so it may run whenever texts have changed. After the
// first run the window fits itself again when the application's font changes.
void FitText(QWidget& window);

// Keeps the follower right after the end of the label's first line of text, at the design's gap
// from the label and centred on that line, wherever the desktop's font ends the line; FitText
// places it. Both stand in the same parent.
void FollowLineEnd(QLabel& label, QWidget& follower);

// The room the control's text needs with its current font, in the control's own size: an empty
// size when it shows no text or lays its text out itself (tab bars, menu bars). For a
// word-wrapped label the width is its longest word's and the height is for its present width.
QSize TextNeed(const QWidget& control);

} // namespace fw
