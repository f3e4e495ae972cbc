#include "kit/BringAppToFront.h"

#include <QApplication>
#include <QWidget>

namespace kit {

void BringAppToFront()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            w->raise();
            w->activateWindow();
        }
    }
}

} // namespace kit
