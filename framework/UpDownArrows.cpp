/*
 * A small two-part arrow control: the widget is split at half its height into an up half and a
 * down half, and each half emits its own signal. A press records which half it landed on and
 * starts the repeat timer. A release over that same half steps once more, and moves and leaving
 * keep the hovered half current. Painting reads both fields, so every change to them is followed
 * by update().
 */
#include "framework/UpDownArrows.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace fw {

namespace {

// As a held button repeats.
constexpr int kRepeatDelay = 300;
// The first repeat comes kRepeatDelay after the press and later ones every kRepeatInterval, in
// milliseconds.
constexpr int kRepeatInterval = 100;

} // namespace

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // The timer was started with the longer delay, so it is switched to the shorter interval
        // after its first firing. Held for 550 ms over the pressed half, it steps at about 300,
        // 400 and 500 ms, then once more on release.
        m_repeat.setInterval(kRepeatInterval);
        // Only while the pointer is still over the half that was pressed.
        if (m_pressed != None && m_pressed == m_hovered)
            step(m_pressed);
    });
}

QSize UpDownArrows::sizeHint() const
{
    return {13, 23};
}

QRect UpDownArrows::halfRect(Half half) const
{
    // At the hinted height of 23 the up half is rows 0 to 10 and the down half is rows 11 to 22;
    // the odd row goes to the down half.
    const int middle = height() / 2;
    return half == Up ? QRect(0, 0, width(), middle) : QRect(0, middle, width(), height() - middle);
}

UpDownArrows::Half UpDownArrows::halfAt(const QPoint& pos) const
{
    if (!rect().contains(pos))
        return None;
    // A point inside the widget but outside the up half can only be in the down half.
    return halfRect(Up).contains(pos) ? Up : Down;
}

void UpDownArrows::step(Half half)
{
    if (half == Up)
        emit up(this);
    else if (half == Down)
        emit down(this);
}

void UpDownArrows::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (Half half : {Up, Down}) {
        // Each half is drawn as the style draws an arrow tool button of that size.
        QStyleOptionToolButton option;
        option.initFrom(this);
        option.rect = halfRect(half);
        // initFrom copies hover and focus for the whole widget, so they are cleared here and only
        // the half under the pointer lights.
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
        if (isEnabled() && m_hovered == half)
            option.state |= QStyle::State_MouseOver;
        // Dragging off a pressed half draws it raised again, which matches the release that steps
        // only over the pressed half.
        option.state |=
            m_pressed == half && m_hovered == half ? QStyle::State_Sunken : QStyle::State_Raised;
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = m_pressed == half ? QStyle::SC_ToolButton : QStyle::SC_None;
        option.features = QStyleOptionToolButton::Arrow;
        option.arrowType = half == Up ? Qt::UpArrow : Qt::DownArrow;
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        option.iconSize = option.rect.size();
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
    }
}

void UpDownArrows::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The hovered half is set as well, since a press can come without any move before it.
    m_pressed = m_hovered = halfAt(event->position().toPoint());
    update();
    // A press that lands on neither half starts no repeat.
    if (m_pressed != None)
        m_repeat.start(kRepeatDelay);
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The pressed half is kept before it is cleared, to test the release against it.
    const Half pressed = m_pressed;
    m_repeat.stop();
    m_pressed = None;
    update();
    // As a button's click: on release over the half that was pressed.
    if (pressed != None && halfAt(event->position().toPoint()) == pressed)
        step(pressed);
}

void UpDownArrows::mouseMoveEvent(QMouseEvent* event)
{
    const Half over = halfAt(event->position().toPoint());
    if (over != m_hovered) {
        m_hovered = over;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void UpDownArrows::leaveEvent(QEvent* event)
{
    m_hovered = None;
    update();
    QWidget::leaveEvent(event);
}

void UpDownArrows::changeEvent(QEvent* event)
{
    // A dimmed control drops a press in progress.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // Stopping the timer ends the repeated steps while the control is disabled.
        m_repeat.stop();
        m_pressed = None;
    }
    QWidget::changeEvent(event);
}

} // namespace fw
