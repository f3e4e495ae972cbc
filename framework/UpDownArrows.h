#pragma once

#include <QWidget>

class QToolButton;

namespace fw {

// A pair of small arrow buttons, up above down. Neither takes the keyboard focus, so the field
// being stepped keeps it while the user clicks.
class UpDownArrows : public QWidget
{
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void up(fw::UpDownArrows* arrows);
    void down(fw::UpDownArrows* arrows);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace fw
