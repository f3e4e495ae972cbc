#include "kit/BringAppToFront.h"

#include "framework/Window.h"

namespace kit {

void BringAppToFront()
{
    const QList<fw::Window*> windows = fw::Window::ShownWindows();
    for (fw::Window* w : windows) {
        // A window minimised from a title bar would otherwise stay an icon.
        if (w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
    }
    if (!windows.isEmpty())
        windows.last()->activateWindow();
}

} // namespace kit
