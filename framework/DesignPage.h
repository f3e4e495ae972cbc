#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace fw {

// A tab page whose controls are placed in the coordinates of the window's content area:
// wherever the style puts the page, each control stays where the design (at the window's
// scale) has it in the window.
class DesignPage : public QWidget
{
public:
    using QWidget::QWidget;

    // Takes the control's design rectangle, in the window's content area.
    void place(QWidget* control, const QRect& designRect);
    // Lays every control out at its design rectangle times the scale across and down, and keeps
    // the scale for the places it keeps them at.
    void setScale(double scaleX, double scaleY);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The page's place in the window's content area, which design coordinates count from.
    QPoint origin() const;
    // Follows the page when it moves in the window. Places only, and by how far the page moved:
    // a control may have grown, or moved along, to show a text in full.
    void relayout();

    QList<QPair<QPointer<QWidget>, QRect>> m_design;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    QPoint m_origin; // where the controls were last placed from
};

} // namespace fw
