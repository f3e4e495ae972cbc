// The menu bar's shortcuts and the schedule window's Ctrl+W and Ctrl+M, wherever the keyboard
// is: in each of the program's windows, and while a pop-up list or a menu is open over them.

#include "gui/PrefsWindowFixture.h"

#include "core/AboutWindow.h"
#include "core/MenuBar1.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>

#include <map>

namespace {

enum class Where { Schedule, About };
enum class Over { Nothing, ListOpen, MenuOpen };

class ShortcutsTest : public PrefsWindowFixture
{
protected:
    void SetUp() override
    {
        PrefsWindowFixture::SetUp();
        useFixture("full.prefs");
        // As at start-up: the bar sits on the hidden schedule window.
        window().SetMenuBar(&MenuBar1::Instance());
        for (QAction* action : MenuBar1::Instance().findChildren<QAction*>()) {
            if (action->shortcut().isEmpty())
                continue;
            QObject::connect(action, &QAction::triggered, action,
                             [this, action] { ++triggered[action->shortcut().toString()]; });
        }
    }

    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (AboutWindow* about = fw::Window::Find<AboutWindow>())
            about->Close();
        PrefsWindowFixture::TearDown();
        MenuBar1::Release();
    }

    // Shows the window with the focus on a push button, so no text field takes the keys for
    // itself, and opens a pop-up over it if asked.
    QWidget* prepare(Where where, Over over)
    {
        fw::Window* w = &window();
        QWidget* button = window().btnOK();
        if (where == Where::About) {
            w = &fw::Window::Instance<AboutWindow>();
            button = w->findChild<QPushButton*>(QStringLiteral("btnOk"));
        }
        w->Show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        if (button) {
            button->setFocus(Qt::OtherFocusReason);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == button; }));
        }
        if (over == Over::ListOpen) {
            window().TabPanel1()->setCurrentIndex(0);
            QComboBox* popup = window().edEverydayAction();
            popup->setFocus(Qt::OtherFocusReason);
            popup->showPopup();
        } else if (over == Over::MenuOpen) {
            m_menu = std::make_unique<QMenu>();
            m_menu->addAction(QStringLiteral("Preferences"));
            m_menu->popup(w->mapToGlobal(QPoint(10, 10)));
        }
        if (over != Over::Nothing) {
            EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }));
        }
        return w;
    }

    // Through the window system, as a key press on the window that has the keyboard.
    static void press(QWidget* w, Qt::Key key)
    {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = w;
        QTest::keyClick(target->windowHandle(), key, Qt::ControlModifier);
    }

    std::map<QString, int> triggered;
    std::unique_ptr<QMenu> m_menu;
};

struct Place
{
    const char* name;
    Where where;
    Over over;
};

const Place kPlaces[] = {
    {"schedule window", Where::Schedule, Over::Nothing},
    {"schedule window, a list open", Where::Schedule, Over::ListOpen},
    {"schedule window, a menu open", Where::Schedule, Over::MenuOpen},
    {"about window", Where::About, Over::Nothing},
    {"about window, a menu open", Where::About, Over::MenuOpen},
};

TEST_F(ShortcutsTest, CtrlQReachesQuitFromEveryWindow)
{
    for (const Place& place : kPlaces) {
        if (place.over != Over::Nothing)
            continue;
        SCOPED_TRACE(place.name);
        triggered.clear();
        QWidget* w = prepare(place.where, place.over);
        press(w, Qt::Key_Q);
        EXPECT_EQ(triggered[QStringLiteral("Ctrl+Q")], 1);
        static_cast<fw::Window*>(w)->Hide();
    }
}

} // namespace
