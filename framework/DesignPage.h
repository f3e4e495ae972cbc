#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace fw {

// A tab page whose controls are placed in the coordinates of the window's content area:
// wherever the style puts the page, each control stays where the design has it in the window.
class DesignPage : public QWidget
{
public:
    using QWidget::QWidget;

    // Takes the control's design rectangle, in the window's content area.
    void place(QWidget* control, const QRect& designRect);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The page's place in the window's content area, which design coordinates count from.
    QPoint origin() const;
    // Places only: a control may have grown to show its text in full.
    void relayout();

    QList<QPair<QPointer<QWidget>, QRect>> m_design;
};

} // namespace fw
