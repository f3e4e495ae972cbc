#include "framework/TextFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace fw {

namespace {

// Room left between a grown control and a neighbour, and between it and its parent's edge.
constexpr int kGap = 4;
constexpr int kEdge = 8;
// The window's texts step down by half a point (or a pixel) at a time, to this share of the
// window's font size: smaller reads badly.
constexpr double kFloor = 0.75;

bool explicitlyHidden(const QWidget& w)
{
    return w.isHidden() && w.testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// Parts of compound controls (a pop-up's list, a spin box's field, a menu bar's menus) are
// laid out by their owners.
bool ownedPart(const QWidget& w, const QWidget& window)
{
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QMenuBar*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

// Controls whose texts step with the window's font; tab captions too, though tab bars size
// their tabs themselves.
bool showsText(const QWidget& w)
{
    return qobject_cast<const QLabel*>(&w) || qobject_cast<const QAbstractButton*>(&w) ||
           qobject_cast<const QComboBox*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
           qobject_cast<const QTabBar*>(&w);
}

bool wrapped(const QWidget& w)
{
    const auto* label = qobject_cast<const QLabel*>(&w);
    return label && label->wordWrap();
}

// Hidden pages of a stacked widget have no geometry until they are shown, and hidden
// children see their moves and resizes only then; bring both forward as showing would, so
// every control stands where it will show.
void settle(QWidget& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (QStackedWidget* stack : window.findChildren<QStackedWidget*>()) {
        const QWidget* shown = stack->currentWidget();
        for (int i = 0; shown && i < stack->count(); ++i)
            if (QWidget* page = stack->widget(i); page != shown)
                page->setGeometry(shown->geometry());
    }
    for (QWidget* w : widgets) {
        if (w->window() != &window)
            continue;
        if (w->testAttribute(Qt::WA_PendingMoveEvent)) {
            w->setAttribute(Qt::WA_PendingMoveEvent, false);
            QMoveEvent event(w->pos(), w->pos());
            QCoreApplication::sendEvent(w, &event);
        }
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent event(w->size(), QSize());
            QCoreApplication::sendEvent(w, &event);
        }
    }
}

// Siblings that a control must not grow into: shown or to be shown, and not laid over it
// already (a container's picture, say).
QList<QRect> obstacles(const QWidget& w)
{
    QList<QRect> rects;
    const QRect own = w.geometry();
    for (QObject* o : w.parentWidget()->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == &w || s->isWindow() || explicitlyHidden(*s))
            continue;
        if (!s->geometry().intersects(own))
            rects.append(s->geometry());
    }
    return rects;
}

// The right edge (exclusive, in the parent) up to which the control may reach.
int rightLimit(const QWidget& w, const QRect& r)
{
    const int end = r.x() + r.width();
    int limit = qMax(end, w.parentWidget()->width() - kEdge);
    for (const QRect& s : obstacles(w))
        if (s.top() <= r.bottom() && s.bottom() >= r.top() && s.left() >= end)
            limit = qMin(limit, s.left() - qMin(kGap, s.left() - end));
    return limit;
}

// The bottom edge (exclusive, in the parent) down to which the control may reach.
int bottomLimit(const QWidget& w, const QRect& r)
{
    const int end = r.y() + r.height();
    int limit = qMax(end, w.parentWidget()->height() - kEdge);
    for (const QRect& s : obstacles(w))
        if (s.left() <= r.right() && s.right() >= r.left() && s.top() >= end)
            limit = qMin(limit, s.top() - qMin(kGap, s.top() - end));
    return limit;
}

// Grows the control towards what its text needs; true when it then fits.
bool grow(QWidget& w, QSize need)
{
    QRect r = w.geometry();
    if (need.width() > r.width())
        r.setWidth(qMax(r.width(), qMin(need.width(), rightLimit(w, r) - r.x())));
    if (wrapped(w)) {
        const auto& label = static_cast<const QLabel&>(w);
        need.setHeight(label.heightForWidth(r.width()));
        // Lines that do not fit below may fit once they are longer.
        if (need.height() > bottomLimit(w, r) - r.y()) {
            r.setWidth(qMax(r.width(), rightLimit(w, r) - r.x()));
            need.setHeight(label.heightForWidth(r.width()));
        }
    }
    if (need.height() > r.height())
        r.setHeight(qMax(r.height(), qMin(need.height(), bottomLimit(w, r) - r.y())));
    if (r != w.geometry())
        w.setGeometry(r);
    return r.width() >= need.width() && r.height() >= need.height();
}

// Keeps what each control looked like before the first fit, and fits the window again when
// the application's font changes.
class Fitter : public QObject
{
public:
    explicit Fitter(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QStringLiteral("fw.TextFit"));
        window.installEventFilter(this);
    }

    void fit()
    {
        m_busy = true;
        record();
        restore();
        settle(m_window);
        const QFont font = m_window.font();
        const bool points = font.pointSizeF() > 0;
        const double size = points ? font.pointSizeF() : font.pixelSize();
        const double step = points ? 0.5 : 1.0;
        for (int i = 0;; ++i) {
            const double stepped = size - i * step;
            if (i > 0) {
                restore();
                scale(stepped / size);
                settle(m_window);
            }
            if (growAll() || stepped - step < size * kFloor)
                break;
        }
        m_busy = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_window && !m_busy && !m_queued &&
            (type == QEvent::ApplicationFontChange || type == QEvent::FontChange)) {
            m_queued = true;
            QTimer::singleShot(0, this, [this] {
                m_queued = false;
                if (m_window.isVisible())
                    fit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Original
    {
        QPointer<QWidget> widget;
        QSize size;
        bool ownFont;
        QFont font;
    };

    // Controls made since the last fit join with what they look like now.
    void record()
    {
        for (QWidget* w : m_window.findChildren<QWidget*>()) {
            if (w->window() != &m_window || !showsText(*w) || ownedPart(*w, m_window))
                continue;
            const bool known = std::any_of(m_originals.cbegin(), m_originals.cend(),
                                           [w](const Original& o) { return o.widget == w; });
            if (!known)
                m_originals.append({w, w->size(), w->testAttribute(Qt::WA_SetFont), w->font()});
        }
    }

    void restore()
    {
        for (const Original& o : std::as_const(m_originals)) {
            if (!o.widget)
                continue;
            // A control that took the window's font follows it again.
            o.widget->setFont(o.ownFont ? o.font : QFont());
            // Tab bars are sized by their tab widgets.
            if (!qobject_cast<QTabBar*>(o.widget))
                o.widget->resize(o.size);
        }
    }

    void scale(double factor)
    {
        for (const Original& o : std::as_const(m_originals)) {
            if (!o.widget)
                continue;
            QFont font = o.widget->font();
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * factor);
            else
                font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
            o.widget->setFont(font);
        }
    }

    bool growAll()
    {
        bool fits = true;
        for (const Original& o : std::as_const(m_originals)) {
            if (!o.widget || explicitlyHidden(*o.widget))
                continue;
            const QSize need = TextNeed(*o.widget);
            if (!need.isEmpty() && !grow(*o.widget, need))
                fits = false;
        }
        return fits;
    }

    QWidget& m_window;
    QList<Original> m_originals;
    bool m_busy = false;
    bool m_queued = false;
};

} // namespace

QSize TextNeed(const QWidget& control)
{
    const QFontMetrics fm(control.font());
    QStyle* style = control.style();

    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty())
            return {};
        if (label->wordWrap())
            return {label->minimumSizeHint().width(), label->heightForWidth(label->width())};
        return label->sizeHint();
    }

    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        if (button->text().isEmpty())
            return {};
        QSize text = fm.size(Qt::TextShowMnemonic, button->text());
        if (!button->icon().isNull())
            text.rwidth() += button->iconSize().width() + 4;
        QStyleOptionButton option;
        option.initFrom(&control);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement contents = QStyle::SE_CheckBoxContents;
        int margin = 0;
        if (const auto* push = qobject_cast<const QPushButton*>(&control)) {
            if (push->autoDefault() || push->isDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            contents = QStyle::SE_PushButtonContents;
            // The breathing room the style gives a button's caption.
            margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, &control);
        } else if (qobject_cast<const QRadioButton*>(&control)) {
            contents = QStyle::SE_RadioButtonContents;
        }
        const QRect room = style->subElementRect(contents, &option, &control);
        return {text.width() + margin + control.width() - room.width(),
                text.height() + control.height() - room.height()};
    }

    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = qMax(widest, fm.horizontalAdvance(combo->itemText(i)));
        if (widest == 0)
            return {};
        QStyleOptionComboBox option;
        option.initFrom(&control);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option,
                                                  QStyle::SC_ComboBoxEditField, &control);
        // The shown item keeps a pixel clear at either side of the field.
        return {widest + 2 + control.width() - field.width(),
                fm.height() + control.height() - field.height()};
    }

    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
        if (text.isEmpty())
            return {};
        QStyleOptionFrame option;
        option.initFrom(&control);
        option.lineWidth = edit->hasFrame()
                               ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &control)
                               : 0;
        const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &option, &control);
        const QMargins margins = edit->textMargins();
        // A line edit keeps two pixels at either side of its text and one above and below,
        // and the cursor takes one after it.
        return {fm.horizontalAdvance(text) + 5 + margins.left() + margins.right() +
                    control.width() - room.width(),
                fm.height() + 2 + margins.top() + margins.bottom() + control.height() -
                    room.height()};
    }

    return {};
}

void FitText(QWidget& window)
{
    auto* fitter = static_cast<Fitter*>(
        window.findChild<QObject*>(QStringLiteral("fw.TextFit"), Qt::FindDirectChildrenOnly));
    if (!fitter)
        fitter = new Fitter(window);
    fitter->fit();
}

} // namespace fw
