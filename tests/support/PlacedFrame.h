#pragma once

#include "framework/TextFit.h"

#include <QRect>
#include <QWidget>

// The frame a window was placed with: its frame's corner, and its size with the room the
// program leaves for the frame a window manager draws (none draws one under the offscreen
// platform).
inline QRect PlacedFrame(const QWidget& window)
{
    return QRect(window.frameGeometry().topLeft(),
                 window.size().grownBy(fw::FrameAllowance(window)));
}
