#include "kit/BringAppToFront.h"

#include "framework/Window.h"

#include <algorithm>

namespace kit {

void BringAppToFront()
{
    QList<fw::Window*> windows = fw::Window::ShownWindows();
    // An open question is raised last: the program's other windows must not cover it before it
    // is answered, where no window manager keeps it above them.
    std::stable_partition(windows.begin(), windows.end(),
                          [](const fw::Window* w) { return !w->IsQuestion(); });
    for (fw::Window* w : std::as_const(windows)) {
        // A window minimised from a title bar would otherwise stay an icon.
        if (w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
    }
    if (!windows.isEmpty())
        windows.last()->activateWindow();
}

} // namespace kit
