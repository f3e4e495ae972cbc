#pragma once

#include <QTimer>
#include <QWidget>

namespace fw {

// A pair of small arrow buttons, up above down, in one control that draws both halves from the
// style at its current size whenever it paints. It takes no keyboard focus, so the field being
// stepped keeps it while the user clicks; a half held down repeats as a button does.
class UpDownArrows : public QWidget
{
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void up(fw::UpDownArrows* arrows);
    void down(fw::UpDownArrows* arrows);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum Half { None, Up, Down };
    QRect halfRect(Half half) const;
    Half halfAt(const QPoint& pos) const;
    void step(Half half);

    Half m_pressed = None;
    Half m_hovered = None;
    QTimer m_repeat;
};

} // namespace fw
