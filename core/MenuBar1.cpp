#include "core/MenuBar1.h"

#include "framework/Application.h"
#include "framework/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

QPointer<MenuBar1> MenuBar1::s_instance;

MenuBar1& MenuBar1::Instance()
{
    if (!s_instance)
        s_instance = new MenuBar1();
    return *s_instance;
}

void MenuBar1::Release()
{
    delete s_instance.data();
}

MenuBar1::MenuBar1() : QMenuBar(nullptr)
{
    Untitled0();
    Untitled1();
    // The shortcuts go with every window the program opens (see eventFilter).
    qApp->installEventFilter(this);
}

QAction* MenuBar1::append(QMenu* menu, const char* name, const QString& text,
                          const QString& shortcut)
{
    QAction* action = text == QLatin1String("-") ? menu->addSeparator() : menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    return action;
}

void MenuBar1::Untitled0()
{
    QMenu* file = addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* quit = append(file, "FileQuit", QStringLiteral("&Quit"), QStringLiteral("Ctrl+Q"));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [] { fw::Application::Quit(0); });
}

void MenuBar1::Untitled1()
{
    QMenu* edit = addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    const struct
    {
        const char* name;
        const char* text;
        const char* shortcut;
        const char* slot;
    } items[] = {
        {"EditUndo", "&Undo", "Ctrl+Z", "undo"},
        {"UntitledMenu1", "-", "", nullptr},
        {"EditCut", "Cu&t", "Ctrl+X", "cut"},
        {"EditCopy", "&Copy", "Ctrl+C", "copy"},
        {"EditPaste", "&Paste", "Ctrl+V", "paste"},
        {"EditClear", "&Delete", "", "delete"},
        {"UntitledMenu0", "-", "", nullptr},
        {"EditSelectAll", "Select &All", "Ctrl+A", "selectAll"},
    };
    for (const auto& item : items) {
        QAction* action = append(edit, item.name, QString::fromLatin1(item.text),
                                 QString::fromLatin1(item.shortcut));
        if (item.slot) {
            const char* slot = item.slot;
            connect(action, &QAction::triggered, this, [this, slot] { editCommand(slot); });
        }
    }
    connect(edit, &QMenu::aboutToShow, this, &MenuBar1::updateEditItems);
}

namespace {

// The focused text control the edit commands work on, if any.
QWidget* editTarget()
{
    QWidget* w = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w))
        return w;
    return nullptr;
}

} // namespace

void MenuBar1::editCommand(const char* slot)
{
    QWidget* target = editTarget();
    if (!target)
        return;
    if (qstrcmp(slot, "delete") == 0) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        return;
    }
    QMetaObject::invokeMethod(target, slot);
}

void MenuBar1::updateEditItems()
{
    QWidget* target = editTarget();
    auto* line = qobject_cast<QLineEdit*>(target);
    const bool editable = target && !(line && line->isReadOnly());
    const bool selection = line ? line->hasSelectedText() : target != nullptr;
    for (QAction* action : findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name == QLatin1String("EditUndo"))
            action->setEnabled(line ? line->isUndoAvailable() : editable);
        else if (name == QLatin1String("EditCut") || name == QLatin1String("EditClear"))
            action->setEnabled(editable && selection);
        else if (name == QLatin1String("EditCopy"))
            action->setEnabled(selection);
        else if (name == QLatin1String("EditPaste"))
            action->setEnabled(editable);
        else if (name == QLatin1String("EditSelectAll"))
            action->setEnabled(target != nullptr);
    }
}

bool MenuBar1::eventFilter(QObject* watched, QEvent* event)
{
    // A window about to show gets the menu bar's shortcuts, so they work wherever the program
    // has the keyboard. Qt::ApplicationShortcut would not do: Qt takes a shortcut only while a
    // widget its action sits on is visible and enabled, and the bar sits on the schedule
    // window, which is hidden most of the time.
    // A question takes no key at all: a Ctrl+Q meant for another program must not answer it.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        auto* window = qobject_cast<fw::Window*>(w);
        if (w->isWindow() && w != this && !qobject_cast<QMenu*>(w) &&
            !(window && window->IsQuestion())) {
            for (QMenu* menu : findChildren<QMenu*>())
                for (QAction* action : menu->actions())
                    if (!action->shortcut().isEmpty() && !w->actions().contains(action))
                        w->addAction(action);
        }
    }
    return QMenuBar::eventFilter(watched, event);
}
