#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <typeinfo>

class QAbstractButton;
class QMenuBar;

namespace fw {

// A top-level window with one shared instance per class. Instance<W>() builds a missing window
// (layout and controls in W's constructor, then its Open event) and registers it before Open
// runs, so a lookup from inside Open finds it. Hide keeps the window; Close runs the Close
// event, forgets the instance and deletes the window once the event loop is back in control.
class Window : public QWidget
{
    Q_OBJECT
public:
    enum Frame { Document = 0, MovableModal = 1, GlobalFloating = 7, Sheet = 8 };
    enum Placement { OverParent = 1, MainScreen = 2 };

    struct Design
    {
        int width;
        int height;
        Frame frame;
        Placement placement;
        bool closeButton = false;
        QString title = QStringLiteral("Untitled");
    };

    ~Window() override;

    // The shared instance of W, built when none is open.
    template <class W> static W& Instance()
    {
        if (W* existing = Find<W>())
            return *existing;
        W* window = new W();
        window->registerAs(typeid(W).name());
        static_cast<Window*>(window)->Event_Open();
        return *window;
    }

    // The shared instance of W when one is open, else nullptr. Builds nothing.
    template <class W> static W* Find() { return static_cast<W*>(lookup(typeid(W).name())); }

    // Shows the window modally and returns once it has been hidden or closed, by whatever
    // handler; the event loop and its timers run on meanwhile. Input to the program's other
    // windows is blocked while it is up, but they stay enabled: their timers, their looks and
    // their Push go on. A wait that ends under this showing (a question answered, a script
    // ended) does not wait for it: this showing hands control back to its caller and its
    // window stays up, still modal (see EventWait). A question's showing is never handed back.
    void ShowModal();
    void Show();
    void Hide();
    void Close();

    bool Visible() const { return isVisible(); }
    QString Title() const { return windowTitle(); }
    void SetTitle(const QString& title) { setWindowTitle(title); }
    // The control holding the keyboard focus, nullptr when none of this window's has it.
    QWidget* Focus() const;

    // The controls in creation order; timers count as controls.
    int ControlCount() const { return int(m_controls.size()); }
    QObject* Control(int index) const;
    template <class T> T* control(const QString& name) const
    {
        for (const auto& c : m_controls)
            if (c && c->objectName() == name)
                return qobject_cast<T*>(c.data());
        return nullptr;
    }

    bool isClosed() const { return m_closed; }

    // The newest modal window still shown: the one that takes input, on top and focused.
    static Window* ActiveModal();
    // The program's windows that are up, bottom to top: those shown without modality first,
    // then the modal ones in the order they were shown, so that the active modal one is last.
    static QList<Window*> ShownWindows();
    // True while a modal window other than this one is up, so this one takes no input; a
    // question shown modally is never blocked by the windows opened after it.
    bool IsBlocked() const;
    // A floating window is a question the program waits on: it stays above the program's
    // other windows and answerable until it is answered.
    bool IsQuestion() const;

    // Takes the application's menu bar. Where the desktop has a global menu bar it shows there;
    // otherwise it stands above the content area, which keeps its size and its coordinates.
    void SetMenuBar(QMenuBar* bar);
    // Where the content area begins in the window: below a menu bar, if one stands there.
    QPoint ContentOrigin() const { return QPoint(0, m_contentTop); }

protected:
    explicit Window(const Design& design);

    // Names a control and adds it to the control walk; returns it for chaining.
    template <class T> T* addControl(T* control, const QString& name)
    {
        control->setObjectName(name);
        m_controls.append(control);
        return control;
    }

    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual void Event_Activate() {}
    // The window's own visible way out, pushed when the window manager asks the window to close
    // (a close box it draws anyway, Alt+F4). Hidden or disabled, or none: the request is refused.
    // A window with a close box of its own closes instead.
    virtual QAbstractButton* WayOut() const { return nullptr; }
    // The key as text (a letter for letter keys, also with Ctrl); true when handled.
    virtual bool Event_KeyDown(const QString& key)
    {
        Q_UNUSED(key);
        return false;
    }

    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void registerAs(const char* className);
    static Window* lookup(const char* className);
    void endModal();
    struct Placing;
    Placing placing() const;
    void place(const Placing& p);

    Design m_design;
    QString m_className;
    QList<QPointer<QObject>> m_controls;
    bool m_placed = false;
    bool m_closed = false;
    int m_contentTop = 0;
};

// Runs the button's Action handler (its clicked signal) before returning, whatever the button's
// state: a countdown pushes its button also while another window is up.
void Push(QAbstractButton* button);

namespace Keyboard {
// True while the command key (Ctrl on Linux) is held, also during a synthesised key event.
bool CommandKey();
} // namespace Keyboard

} // namespace fw
