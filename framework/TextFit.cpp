#include "framework/TextFit.h"

#include "framework/DesignPage.h"
#include "framework/Window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace fw {

namespace {

// Room left between a grown control and a neighbour, and between it and its parent's edge.
constexpr int kGap = 4;
constexpr int kEdge = 8;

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

// Controls whose texts follow the window's font; tab captions too, though tab bars size their
// tabs themselves.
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

// The scaled design's places of a window's controls, before any grew or moved: the gaps the
// design leaves between neighbours.
using Places = QHash<const QWidget*, QRect>;

// The room kept between a control and the one that moved it along: the design's gap at the
// scale, and never less than the style puts between neighbours in a laid-out row.
int gapBetween(const QWidget& before, const QWidget& after, const Places& places)
{
    int gap = qMax(
        kGap, before.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &before));
    const auto b = places.constFind(&before);
    const auto a = places.constFind(&after);
    if (b != places.cend() && a != places.cend())
        gap = qMax(gap, a->left() - (b->x() + b->width()));
    return gap;
}

// Where a control's text needs more room to its right than its line leaves, the control that
// stands next on the line moves along into its own free room, and those after it as far as
// needed, as in a laid-out row.
void pushNeighbour(const QWidget& w, const QRect& r, int reach, const Places& places)
{
    const int end = r.x() + r.width();
    QWidget* next = nullptr;
    for (QObject* o : w.parentWidget()->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == &w || s->isWindow() || explicitlyHidden(*s))
            continue;
        const QRect g = s->geometry();
        if (!g.intersects(r) && g.top() <= r.bottom() && g.bottom() >= r.top() && g.left() >= end &&
            (!next || g.left() < next->x()))
            next = s;
    }
    if (!next)
        return;
    const QRect g = next->geometry();
    const int nextEnd = g.x() + g.width();
    const int wanted = reach + gapBetween(w, *next, places) - g.left();
    if (wanted <= 0)
        return;
    if (wanted > rightLimit(*next, g) - nextEnd)
        pushNeighbour(*next, g, nextEnd + wanted, places);
    const int shift = qMin(wanted, rightLimit(*next, g) - nextEnd);
    if (shift > 0)
        next->move(next->pos() + QPoint(shift, 0));
}

// Grows the control towards what its text needs, as far as the room around it allows.
void grow(QWidget& w, QSize need, const Places& places)
{
    QRect r = w.geometry();
    if (need.width() > rightLimit(w, r) - r.x())
        pushNeighbour(w, r, r.x() + need.width(), places);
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
}

// The room a label needs to show its picture whole, in the label's own size: an empty size when
// it shows none or fits its picture to itself. A scale below the design's gives the label less
// room than the picture, which keeps its own size.
QSize pictureNeed(const QLabel& label)
{
    const QPixmap picture = label.pixmap();
    if (picture.isNull() || label.hasScaledContents())
        return {};
    const QSize frame = label.size() - label.contentsRect().size();
    return picture.deviceIndependentSize().toSize() + frame +
           QSize(2 * label.margin(), 2 * label.margin());
}

// Where the design puts the content area in the window: below a menu bar standing in it.
QPoint contentOrigin(const QWidget& window)
{
    const auto* w = qobject_cast<const Window*>(&window);
    return w ? w->ContentOrigin() : QPoint();
}

// A control's own font at the window's present font: the family follows the window's where the
// design took the window's; a size the design gives in pixels grows by the scale, one in points
// keeps its proportion to the window's; and no text is smaller than the window's.
QFont scaledFont(const QFont& design, const QFont& designWindow, const QFont& window, double scale)
{
    QFont font = design;
    if (design.family() == designWindow.family())
        font.setFamilies(window.families().isEmpty() ? QStringList{window.family()}
                                                     : window.families());
    if (design.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(design.pixelSize() * scale)));
    else if (design.pointSizeF() > 0 && designWindow.pointSizeF() > 0 && window.pointSizeF() > 0)
        font.setPointSizeF(window.pointSizeF() * design.pointSizeF() / designWindow.pointSizeF());
    if (QFontInfo(font).pointSizeF() < QFontInfo(window).pointSizeF()) {
        if (window.pointSizeF() > 0)
            font.setPointSizeF(window.pointSizeF());
        else
            font.setPixelSize(window.pixelSize());
    }
    return font;
}

// The largest scales, across and down, at which the window, with room for its frame and its
// menu bar, fits the available area of its screen; unbounded where the screen gives no usable
// area. Each is its own: a screen too low for the design leaves its width to the texts.
QSizeF screenScale(const QWidget& window, QSize designContent)
{
    const QSizeF unbounded(qInf(), qInf());
    const QScreen* screen = window.screen();
    if (!screen || designContent.isEmpty())
        return unbounded;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameAllowance(window);
    const int width = area.width() - frame.left() - frame.right();
    const int height = area.height() - frame.top() - frame.bottom() - contentOrigin(window).y();
    if (width <= 0 || height <= 0)
        return unbounded;
    return {double(width) / designContent.width(), double(height) / designContent.height()};
}

// Keeps the window's design (its content size, its controls' places in the content area and
// their fonts) as it stood before the first fit, lays the window out from it at the desktop
// font's scale, capped so that it fits its screen, and fits the window again when the
// application's font changes.
class Fitter : public QObject
{
public:
    explicit Fitter(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QStringLiteral("fw.TextFit"));
        window.installEventFilter(this);
    }

    void scale()
    {
        const bool busy = m_busy;
        m_busy = true;
        record();
        applyScale();
        m_busy = busy;
    }

    void fit()
    {
        m_busy = true;
        record();
        applyScale();
        settle(m_window);
        Places places;
        for (QWidget* w : m_window.findChildren<QWidget*>())
            if (w->window() == &m_window)
                places.insert(w, w->geometry());
        growAll(places);
        placeFollowers(places);
        m_busy = false;
    }

    void follow(QLabel& label, QWidget& follower)
    {
        m_followers.removeIf([&follower](const Follower& f) { return f.widget == &follower; });
        m_followers.append({&label, &follower});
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
    // A control standing in the window itself, with its design rectangle in the content area.
    struct Placed
    {
        QPointer<QWidget> widget;
        QRect design;
    };

    // A control that shows text, with its own design font if it has one.
    struct Text
    {
        QPointer<QWidget> widget;
        bool ownFont;
        QFont font;
        QFont windowFont;
    };

    // A control that stands after the end of a label's first line.
    struct Follower
    {
        QPointer<QLabel> label;
        QPointer<QWidget> widget;
    };

    // Controls made since the last fit join with what they look like now.
    void record()
    {
        const QPoint origin = contentOrigin(m_window);
        if (!m_designSize.isValid())
            m_designSize = m_window.size() - QSize(0, origin.y());
        for (QObject* o : m_window.children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || qobject_cast<QMenuBar*>(w))
                continue;
            const bool known = std::any_of(m_placed.cbegin(), m_placed.cend(),
                                           [w](const Placed& p) { return p.widget == w; });
            if (!known)
                m_placed.append({w, w->geometry().translated(-origin)});
        }
        for (QWidget* w : m_window.findChildren<QWidget*>()) {
            if (w->window() != &m_window || !showsText(*w) || ownedPart(*w, m_window))
                continue;
            const bool known = std::any_of(m_texts.cbegin(), m_texts.cend(),
                                           [w](const Text& t) { return t.widget == w; });
            if (!known)
                m_texts.append({w, w->testAttribute(Qt::WA_SetFont), w->font(), m_window.font()});
        }
    }

    // Every control back at its design place and size times the scale, with its font. Texts
    // keep the desktop font's size whatever the screen: only the places are capped to it.
    void applyScale()
    {
        const QFont font = m_window.font();
        const double textScale = DesignScale(font);
        const QSizeF fits = screenScale(m_window, m_designSize);
        const double scaleX = qMin(textScale, fits.width());
        const double scaleY = qMin(textScale, fits.height());
        const double pixelScale = pixelFontScale(textScale, font);
        const QPoint origin = contentOrigin(m_window);
        const QSize content = ScaledRect(QRect(QPoint(), m_designSize), scaleX, scaleY).size();
        m_window.setFixedSize(content + QSize(0, origin.y()));
        if (auto* bar = m_window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            bar && !bar->isNativeMenuBar())
            bar->resize(m_window.width(), bar->height());
        for (const Placed& p : std::as_const(m_placed))
            if (p.widget)
                p.widget->setGeometry(ScaledRect(p.design, scaleX, scaleY).translated(origin));
        for (QWidget* w : m_window.findChildren<QWidget*>())
            if (auto* page = dynamic_cast<DesignPage*>(w))
                page->setScale(scaleX, scaleY);
        for (const Text& t : std::as_const(m_texts))
            if (t.widget)
                t.widget->setFont(t.ownFont ? scaledFont(t.font, t.windowFont, font, pixelScale)
                                            : QFont());
    }

    // The scale for the sizes the design gives in pixels: the desktop font's, or more where the
    // smallest of them would read smaller than the desktop's font, so that they keep their steps
    // to each other (a title above its lines) as they are lifted to it.
    double pixelFontScale(double textScale, const QFont& window) const
    {
        const int windowPixels = QFontInfo(window).pixelSize();
        double scale = textScale;
        for (const Text& t : std::as_const(m_texts))
            if (t.widget && t.ownFont && t.font.pixelSize() > 0)
                scale = qMax(scale, double(windowPixels) / t.font.pixelSize());
        return scale;
    }

    // A follower stands right after the end of its label's first line, at the design's gap from
    // the label, centred on that line: wherever the desktop's font ends it. It stays within its
    // parent, and the label's box ends before it where its text allows.
    void placeFollowers(const Places& places) const
    {
        for (const Follower& f : m_followers) {
            if (!f.label || !f.widget || f.widget->parentWidget() != f.label->parentWidget())
                continue;
            QLabel& label = *f.label;
            const QFontMetrics fm(label.font());
            const QString line = label.text().section(QLatin1Char('\n'), 0, 0);
            const QRect contents = label.contentsRect().marginsRemoved(
                QMargins(label.margin(), label.margin(), label.margin(), label.margin()));
            const QRect block = fm.boundingRect(contents, int(label.alignment()), label.text());
            const QRect lineRect = QStyle::alignedRect(
                label.layoutDirection(), label.alignment() & Qt::AlignHorizontal_Mask,
                QSize(fm.horizontalAdvance(line), fm.height()),
                QRect(contents.left(), block.top(), contents.width(), fm.height()));
            const QRect l = label.geometry();
            const int gap = qMax(0, places.value(f.widget).left() -
                                        (places.value(&label).x() + places.value(&label).width()));
            QWidget& w = *f.widget;
            const int right = w.parentWidget()->width() - kEdge - w.width();
            w.move(qMin(l.x() + lineRect.right() + 1 + gap, right),
                   l.y() + lineRect.top() + (lineRect.height() - w.height()) / 2);
            const int rightInset = l.width() - contents.right() - 1;
            const int width = qMax(block.right() + 1 + rightInset, w.x() - gap - l.x());
            if (width < l.width())
                label.resize(width, l.height());
        }
    }

    void growAll(const Places& places)
    {
        // Pictures first: they are drawn at their own size, whatever the scale, and the texts
        // then grow around them.
        for (QLabel* label : m_window.findChildren<QLabel*>()) {
            if (label->window() != &m_window || explicitlyHidden(*label))
                continue;
            const QSize need = pictureNeed(*label);
            if (!need.isEmpty())
                grow(*label, need, places);
        }
        for (const Text& t : std::as_const(m_texts)) {
            if (!t.widget || explicitlyHidden(*t.widget))
                continue;
            const QSize need = TextNeed(*t.widget);
            if (!need.isEmpty())
                grow(*t.widget, need, places);
        }
    }

    QWidget& m_window;
    QSize m_designSize;
    QList<Placed> m_placed;
    QList<Text> m_texts;
    QList<Follower> m_followers;
    bool m_busy = false;
    bool m_queued = false;
};

Fitter& fitterOf(QWidget& window)
{
    auto* fitter = static_cast<Fitter*>(
        window.findChild<QObject*>(QStringLiteral("fw.TextFit"), Qt::FindDirectChildrenOnly));
    return fitter ? *fitter : *new Fitter(window);
}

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
            // The style's breathing room at either side of a button's caption, so that a grown
            // button does not hem its caption in more tightly than the design's roomy ones.
            margin = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &option, &control);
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

double DesignScale(const QFont& font)
{
    return qMax(1.0, double(QFontInfo(font).pixelSize()) / kDesignFontPixels);
}

QRect ScaledRect(const QRect& design, double scaleX, double scaleY)
{
    const int left = qRound(design.x() * scaleX);
    const int top = qRound(design.y() * scaleY);
    return {left, top, qRound((design.x() + design.width()) * scaleX) - left,
            qRound((design.y() + design.height()) * scaleY) - top};
}

QMargins FrameAllowance(const QWidget& window)
{
    const int line = QFontMetrics(window.font()).height();
    QMargins room(line / 4, 2 * line, line / 4, line / 4);
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins frame = handle->frameMargins();
        room = QMargins(qMax(room.left(), frame.left()), qMax(room.top(), frame.top()),
                        qMax(room.right(), frame.right()), qMax(room.bottom(), frame.bottom()));
    }
    return room;
}

void ScaleToDesktopFont(QWidget& window)
{
    fitterOf(window).scale();
}

void FitText(QWidget& window)
{
    fitterOf(window).fit();
}

void FollowLineEnd(QLabel& label, QWidget& follower)
{
    fitterOf(*label.window()).follow(label, follower);
}

} // namespace fw
