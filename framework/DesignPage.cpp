#include "framework/DesignPage.h"

#include "framework/Window.h"

namespace fw {

void DesignPage::place(QWidget* control, const QRect& designRect)
{
    m_design.append({control, designRect});
    control->setGeometry(designRect.translated(-origin()));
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
    return mapTo(window(), QPoint(0, 0)) - (w ? w->ContentOrigin() : QPoint());
}

void DesignPage::relayout()
{
    const QPoint o = origin();
    for (const auto& [control, rect] : std::as_const(m_design))
        if (control)
            control->move(rect.topLeft() - o);
}

} // namespace fw
