#pragma once

#include <QTest>
#include <QWidget>

// A left click on the control through the window system, as a user's: the program's input
// guard sees it, and a blocked window must not.
inline void clickThroughWindow(QWidget* control)
{
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(window, control->rect().center()));
}
