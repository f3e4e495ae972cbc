/*
 * Places each control at its scaled design rectangle, counted from the page's offset in the
 * window's content area, and keeps the list so setScale can redo every placement. m_origin holds
 * the offset last placed from, so move, resize and show events shift controls by the change alone.
 */
#include "framework/DesignPage.h"

#include "framework/TextFit.h"
#include "framework/Window.h"

namespace fw {

void DesignPage::place(QWidget* control, const QRect& designRect)
{
    m_design.append({control, designRect});
    m_origin = origin();
    // Child geometry counts from the page, so the origin is taken off: with origin (10,30), design
    // (50,40) at scale 1 lands at (40,10).
    control->setGeometry(ScaledRect(designRect, m_scaleX, m_scaleY).translated(-m_origin));
}

void DesignPage::setScale(double scaleX, double scaleY)
{
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_origin = origin();
    for (const auto& [control, rect] : std::as_const(m_design))
        if (control)
            control->setGeometry(ScaledRect(rect, scaleX, scaleY).translated(-m_origin));
}

void DesignPage::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    relayout();
}

void DesignPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DesignPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
}

QPoint DesignPage::origin() const
{
    const auto* w = qobject_cast<const Window*>(window());
    // The page's top-left in window coordinates, less ContentOrigin when the top-level widget is a
    // Window.
    return mapTo(window(), QPoint(0, 0)) - (w ? w->ContentOrigin() : QPoint());
}

void DesignPage::relayout()
{
    const QPoint o = origin();
    // Last placed from (10,30), now at (12,30): by is (-2,0), so each control moves two pixels
    // left and stays put in the window.
    const QPoint by = m_origin - o;
    m_origin = o;
    if (by.isNull())
        return;
    for (const auto& [control, rect] : std::as_const(m_design))
        if (control)
            control->move(control->pos() + by);
}

} // namespace fw
