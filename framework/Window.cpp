#include "framework/Window.h"

#include "framework/EventWait.h"
#include "framework/TextFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace fw {

namespace {

QHash<QString, QPointer<Window>>& registry()
{
    static QHash<QString, QPointer<Window>> windows;
    return windows;
}

// The windows shown modally and still up, oldest first. A window stays here, and modal, when
// its showing handed control back early (see ShowModal) and leaves when it is hidden or closed.
QList<QPointer<Window>>& modalWindows()
{
    static QList<QPointer<Window>> list;
    return list;
}

// A question shown modally and still up: it stays above the program's windows opened after
// it, and answerable.
bool isOpenQuestion(const Window* w)
{
    return w && w->IsQuestion() && w->isVisible() && modalWindows().contains(w);
}

// The newest open question other than the window, nullptr when none is up.
const Window* openQuestionOtherThan(const Window* window)
{
    const QList<QPointer<Window>>& list = modalWindows();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (*it != window && isOpenQuestion(*it))
            return *it;
    return nullptr;
}

// The start of a span of the length at the wanted start, moved as little as it takes to lie
// within low..high; at low where it is longer than that.
int within(int wanted, int length, int low, int high)
{
    return std::clamp(wanted, low, std::max(low, high + 1 - length));
}

// Where a window whose frame is this size goes so that it lies clear of the question's frame and
// wholly in the area: centred below the question, else above it. Where neither has room, it
// stands at the area's edge that leaves the least of the question covered.
QPoint clearOf(const QRect& question, const QSize& frame, const QRect& area)
{
    constexpr int gap = 8;
    const int lowest = std::max(area.top(), area.bottom() + 1 - frame.height());
    const int left = within(question.left() + (question.width() - frame.width()) / 2, frame.width(),
                            area.left(), area.right());
    int top;
    if (question.bottom() + 1 <= lowest)
        top = std::min(question.bottom() + 1 + gap, lowest);
    else if (question.top() - frame.height() >= area.top())
        top = std::max(question.top() - frame.height() - gap, area.top());
    else {
        const auto covered = [&](int y) {
            return std::max(0, std::min(question.bottom() + 1, y + frame.height()) -
                                   std::max(question.top(), y));
        };
        top = covered(lowest) <= covered(area.top()) ? lowest : area.top();
    }
    return QPoint(left, top);
}

// Keeps the open questions above the program's other windows, so they are seen until answered.
void raiseQuestions(const Window* except)
{
    for (const QPointer<Window>& w : std::as_const(modalWindows()))
        if (w != except && isOpenQuestion(w))
            w->raise();
}

// Keeps input away from the program's windows under the active modal one. Application modality
// would also block the tray icon, whose menu must keep working, and disabled windows would stop
// their buttons, so the input events are held back here instead. Windows that are no fw::Window
// (the tray icon, menus, pop-ups) pass.
class ModalGuard : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            break;
        case QEvent::Shortcut: {
            // Shortcuts go to actions; they count for the window that has the keyboard.
            auto* active = qobject_cast<Window*>(QApplication::activeWindow());
            return active && active->IsBlocked();
        }
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* window = qobject_cast<Window*>(static_cast<QWidget*>(watched)->window());
        if (!window || !window->IsBlocked())
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            // A click on a window underneath brings the modal one back over it.
            if (Window* modal = Window::ActiveModal()) {
                modal->raise();
                modal->activateWindow();
                raiseQuestions(modal);
            }
        }
        return true;
    }
};

void installModalGuard()
{
    static ModalGuard* guard = nullptr;
    if (!guard) {
        guard = new ModalGuard;
        QCoreApplication::instance()->installEventFilter(guard);
    }
}

// Modifiers of the key event being dispatched to a window, if any.
std::optional<Qt::KeyboardModifiers> g_keyModifiers;

Qt::WindowFlags flagsFor(const Window::Design& design)
{
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (design.frame) {
    case Window::Document:
        flags |= Qt::Window;
        break;
    case Window::GlobalFloating:
        // Must show above other programs' windows: the action may fire while the user works.
        flags |= Qt::Dialog | Qt::WindowStaysOnTopHint;
        break;
    case Window::MovableModal:
    case Window::Sheet:
        flags |= Qt::Dialog;
        break;
    }
    if (design.closeButton)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace

Window::Window(const Design& design) : QWidget(nullptr, flagsFor(design)), m_design(design)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(design.width, design.height);
    setWindowTitle(design.title);
}

Window::~Window()
{
    EventWait::EndAll(this);
    modalWindows().removeAll(this);
    if (!m_className.isEmpty() && registry().value(m_className) == this)
        registry().remove(m_className);
}

void Window::registerAs(const char* className)
{
    m_className = QString::fromLatin1(className);
    registry().insert(m_className, this);
}

Window* Window::lookup(const char* className)
{
    Window* w = registry().value(QString::fromLatin1(className));
    return w && !w->m_closed ? w : nullptr;
}

// What a window is placed by: the open question it must lie clear of, or else the window it is
// opened over; and the screen that holds its frame, that window's or else the primary screen.
struct Window::Placing
{
    const Window* question = nullptr;
    const QWidget* parent = nullptr;
    QScreen* screen = nullptr;
};

Window::Placing Window::placing() const
{
    Placing p;
    // A message or a box opened while a question is up must not hide it, nor lie under it.
    if (m_design.frame == MovableModal || m_design.frame == Sheet)
        p.question = openQuestionOtherThan(this);
    if (QWidget* active = QApplication::activeWindow();
        !p.question && m_design.placement == OverParent && active && active != this)
        p.parent = active;
    const QWidget* by = p.question ? p.question : p.parent;
    p.screen = by ? by->screen() : QGuiApplication::primaryScreen();
    return p;
}

void Window::place(const Placing& p)
{
    m_placed = true;
    if (!p.screen)
        return;
    const QRect room = p.screen->availableGeometry();
    const QSize outer = size().grownBy(FrameAllowance(*this));
    if (p.question) {
        move(
            clearOf(p.question->geometry().marginsAdded(FrameAllowance(*p.question)), outer, room));
        return;
    }
    // The whole frame is centred and kept on the screen, so that a window as tall as the screen
    // allows keeps its title bar and its buttons in view.
    const QRect area = p.parent ? p.parent->frameGeometry() : room;
    const QPoint at = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    move(within(at.x(), outer.width(), room.left(), room.right()),
         within(at.y(), outer.height(), room.top(), room.bottom()));
}

void Window::Show()
{
    if (m_closed)
        return;
    // Placed once, by one reckoning: on the screen it is placed on, at the desktop font's scale
    // capped to that screen, before it is placed, so that it is centred at its own size.
    std::optional<Placing> first;
    if (!m_placed)
        first = placing();
    if (first && first->screen)
        setScreen(first->screen);
    ScaleToDesktopFont(*this);
    if (first)
        place(*first);
    show();
    // Laid out now, and not yet drawn: let every text show in full with the desktop's font.
    FitText(*this);
    raise();
    activateWindow();
    raiseQuestions(this);
}

void Window::ShowModal()
{
    if (m_closed)
        return;
    installModalGuard();
    // The newest modal window must not be covered by an older one of the program (a dialog
    // that the window manager keeps over its group); a question keeps its place above it.
    bool overOthers = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && qobject_cast<Window*>(w) && w->isVisible())
            overOthers = true;
    const bool questionUp = openQuestionOtherThan(this) != nullptr;
    const bool onTop =
        flagsFor(m_design).testFlag(Qt::WindowStaysOnTopHint) || (overOthers && !questionUp);
    if (!isVisible() || windowModality() != Qt::WindowModal) {
        // Flags and modality only take effect when the window is shown anew. The modality
        // names the window as modal to Qt and to the window manager; it blocks nothing itself,
        // since the window has no parent: the guard does.
        hide();
        if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
            setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        setWindowModality(Qt::WindowModal);
    }
    modalWindows().removeAll(this);
    modalWindows().append(this);
    Show();
    // The caller of a question waits for its answer; other callers may go on early (see
    // EventWait).
    EventWait wait(IsQuestion() ? EventWait::Holding : EventWait::Yielding, this);
    wait.Run();
}

void Window::Hide()
{
    hide();
    EventWait::EndAll(this);
    endModal();
}

void Window::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    Event_Close();
    registry().remove(m_className);
    hide();
    EventWait::EndAll(this);
    endModal();
    // Deferred: the handler that asked for the close may still be running on this window.
    deleteLater();
}

void Window::SetMenuBar(QMenuBar* bar)
{
    if (!bar || bar->parentWidget() == this)
        return;
    bar->setParent(this);
    if (bar->isNativeMenuBar())
        return;
    const int h = bar->sizeHint().height();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != bar)
            child->move(child->pos() + QPoint(0, h));
    bar->setGeometry(0, 0, width(), h);
    bar->show();
    m_contentTop += h;
    setFixedSize(width(), height() + h);
}

QWidget* Window::Focus() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == this ? focus : nullptr;
}

QObject* Window::Control(int index) const
{
    return index >= 0 && index < m_controls.size() ? m_controls.at(index).data() : nullptr;
}

Window* Window::ActiveModal()
{
    const QList<QPointer<Window>>& list = modalWindows();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (Window* w = it->data(); w && !w->m_closed && w->isVisible())
            return w;
    return nullptr;
}

QList<Window*> Window::ShownWindows()
{
    const auto up = [](const Window* w) {
        return w && !w->m_closed && w->isVisible();
    };
    QList<Window*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<Window*>(widget); up(w) && !modalWindows().contains(w))
            shown.append(w);
    for (const QPointer<Window>& w : std::as_const(modalWindows()))
        if (up(w))
            shown.append(w);
    return shown;
}

bool Window::IsBlocked() const
{
    const Window* modal = ActiveModal();
    if (!modal || modal == this)
        return false;
    // A question shown modally takes its answer whatever window was opened after it.
    return !isOpenQuestion(this);
}

bool Window::IsQuestion() const
{
    return m_design.frame == GlobalFloating;
}

void Window::endModal()
{
    const bool hadFocus = !QApplication::activeWindow() || QApplication::activeWindow() == this;
    if (!modalWindows().removeAll(this))
        return;
    modalWindows().removeIf([](const QPointer<Window>& w) { return w.isNull(); });
    // The next modal window down takes over, on top and focused, when this one had the focus.
    if (Window* next = ActiveModal(); next && hadFocus) {
        next->raise();
        next->activateWindow();
        raiseQuestions(next);
    }
}

void Window::closeEvent(QCloseEvent* event)
{
    // Only the close box or the window manager get here. The program's own code closes with
    // Close(), so a request is answered as the window's visible way out would answer it.
    event->ignore();
    if (m_closed || IsBlocked())
        return;
    if (m_design.closeButton) {
        Close();
        return;
    }
    QAbstractButton* wayOut = WayOut();
    if (wayOut && wayOut->isVisibleTo(this) && wayOut->isEnabled())
        Push(wayOut);
}

void Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        EventWait::EndAll(this);
        endModal();
    }
}

void Window::keyPressEvent(QKeyEvent* event)
{
    QString key = event->text();
    if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        key = QChar(event->key());
    g_keyModifiers = event->modifiers();
    const bool handled = Event_KeyDown(key);
    g_keyModifiers.reset();
    if (!handled)
        QWidget::keyPressEvent(event);
}

void Window::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void Push(QAbstractButton* button)
{
    if (button)
        Q_EMIT button->clicked(button->isChecked());
}

bool Keyboard::CommandKey()
{
    const Qt::KeyboardModifiers mods =
        g_keyModifiers ? *g_keyModifiers : QGuiApplication::queryKeyboardModifiers();
    return mods.testFlag(Qt::ControlModifier);
}

} // namespace fw
