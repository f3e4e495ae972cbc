#include "framework/Window.h"

#include "framework/TextFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>

#include <optional>

namespace fw {

namespace {

QHash<QString, QPointer<Window>>& registry()
{
    static QHash<QString, QPointer<Window>> windows;
    return windows;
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
    quitModalLoops();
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

void Window::place()
{
    if (m_placed)
        return;
    m_placed = true;
    QRect area;
    if (m_design.placement == OverParent && QApplication::activeWindow() &&
        QApplication::activeWindow() != this)
        area = QApplication::activeWindow()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void Window::Show()
{
    if (m_closed)
        return;
    place();
    show();
    // Laid out now, and not yet drawn: let every text show in full with the desktop's font.
    FitText(*this);
    raise();
    activateWindow();
}

void Window::ShowModal()
{
    if (m_closed)
        return;
    if (!isVisible() || windowModality() != Qt::WindowModal) {
        // Modality only takes effect when the window is shown anew. Application modality would
        // also block the tray icon, whose menu must keep working while a window waits here, so
        // the program's other windows are disabled instead.
        hide();
        setWindowModality(Qt::WindowModal);
    }
    QList<QPointer<QWidget>> disabled;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && qobject_cast<Window*>(w) && w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            disabled.append(w);
        }
    }
    Show();
    QEventLoop loop;
    m_modalLoops.append(&loop);
    QPointer<Window> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (self)
        self->m_modalLoops.removeOne(&loop);
    for (const QPointer<QWidget>& w : std::as_const(disabled))
        if (w)
            w->setEnabled(true);
}

void Window::Hide()
{
    hide();
    quitModalLoops();
}

void Window::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    Event_Close();
    registry().remove(m_className);
    hide();
    quitModalLoops();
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

void Window::quitModalLoops()
{
    for (QEventLoop* loop : std::as_const(m_modalLoops))
        loop->quit();
}

void Window::closeEvent(QCloseEvent* event)
{
    // Only the close box or the window manager get here; a window without a close box stays.
    event->ignore();
    if (m_design.closeButton)
        Close();
}

void Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        quitModalLoops();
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

bool Keyboard::CommandKey()
{
    const Qt::KeyboardModifiers mods =
        g_keyModifiers ? *g_keyModifiers : QGuiApplication::queryKeyboardModifiers();
    return mods.testFlag(Qt::ControlModifier);
}

} // namespace fw
