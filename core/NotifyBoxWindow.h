#pragma once

#include "core/NotifyWindow.h"

// The message window of Globals::ErrorBox: a movable modal box, otherwise as NotifyWindow.
class NotifyBoxWindow : public NotifyWindow
{
    Q_OBJECT
protected:
    friend class fw::Window;
    NotifyBoxWindow() : NotifyWindow(MovableModal) {}
};
