#pragma once

#include "framework/Window.h"

// Closes the shared windows of these classes that are open, so that none outlives its test.
template <class... W> void closeOpenWindows()
{
    for (fw::Window* w : {static_cast<fw::Window*>(fw::Window::Find<W>())...})
        if (w)
            w->Close();
}
