#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// A left click on the control through the window system, as a user's: the program's input
// guard sees it, and a blocked window must not.
inline void clickThroughWindow(QWidget* control)
{
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(window, control->rect().center()));
}

// The top-level windows in the order in which a window system without a window manager stacks
// them: each one shown or raised goes on top, whatever its hints. The offscreen platform keeps
// no order, so a click at a place on the screen is given to the window this finds there.
class WindowStack : public QObject
{
public:
    WindowStack() { qApp->installEventFilter(this); }
    ~WindowStack() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            m_bottomToTop.removeAll(static_cast<QWidget*>(watched));
            m_bottomToTop.append(static_cast<QWidget*>(watched));
        }
        return false;
    }

    // The window on top at the place on the screen, frame included; nullptr when none is there.
    QWidget* windowAt(const QPoint& place) const
    {
        for (auto it = m_bottomToTop.crbegin(); it != m_bottomToTop.crend(); ++it)
            if (QWidget* w = it->data(); w && w->isVisible() && w->frameGeometry().contains(place))
                return w;
        return nullptr;
    }

    // A left click where the control shows on the screen, given to the window on top there.
    void clickAt(QWidget* control) const
    {
        const QPoint place = control->mapToGlobal(control->rect().center());
        QWidget* top = windowAt(place);
        ASSERT_NE(top, nullptr) << "no window at the control's place";
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, top->mapFromGlobal(place));
    }

private:
    QList<QPointer<QWidget>> m_bottomToTop;
};
