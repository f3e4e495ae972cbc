// The menu bar's shortcuts work in every window of the program, also while the schedule window
// that holds the bar is hidden.

#include "gui/PrefsWindowFixture.h"

#include "core/AboutWindow.h"
#include "core/MenuBar1.h"
#include "core/ShutDownWindow.h"

#include <QAction>
#include <QTest>

namespace {

class ShortcutsTest : public PrefsWindowFixture
{
protected:
    void SetUp() override
    {
        PrefsWindowFixture::SetUp();
        useFixture("full.prefs");
        // As at start-up: the bar sits on the hidden schedule window.
        window().SetMenuBar(&MenuBar1::Instance());
        QAction* quit = MenuBar1::Instance().findChild<QAction*>(QStringLiteral("FileQuit"));
        ASSERT_NE(quit, nullptr);
        QObject::connect(quit, &QAction::triggered, quit, [this] { ++quits; });
    }

    void TearDown() override
    {
        PrefsWindowFixture::TearDown();
        MenuBar1::Release();
    }

    int quits = 0;
};

TEST_F(ShortcutsTest, CtrlQReachesQuitFromEveryWindow)
{
    const struct
    {
        const char* name;
        bool schedule;
    } cases[] = {{"schedule window", true}, {"about window, schedule window hidden", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quits = 0;
        fw::Window* w =
            c.schedule ? static_cast<fw::Window*>(&window()) : &fw::Window::Instance<AboutWindow>();
        w->Show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Through the window system, as a key press on the active window.
        QTest::keyClick(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quits, 1);
        w->Hide();
    }
}

// A question with the focus takes no shortcut: Ctrl+Q there neither quits nor drops the shut
// down it asks about (Prevent on), which goes ahead once the question is answered.
TEST_F(ShortcutsTest, NoShortcutAnswersAQuestion)
{
    writeSettings("Confirm=True\nPrevent=True\n");
    bool questionStayed = false;
    onNextModal([&](QWidget* w) {
        auto* question = qobject_cast<ShutDownWindow*>(w);
        ASSERT_NE(question, nullptr);
        question->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(question));
        QTest::keyClick(question->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QTimer::singleShot(0, question, [&, question] {
            questionStayed = question->Visible() && Globals::ShuttingDown;
            question->btnOk()->click();
        });
    });
    const int code = runInEventLoop([] { Globals::HandlePower(PowerAction::ShutDown, false); });
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(questionStayed);
    EXPECT_EQ(platform.scripts, QList<int>{PowerActions::ScriptNumber(PowerAction::ShutDown)});
    EXPECT_EQ(code, 0) << "the shut down carried out ends the program";
}

} // namespace
