// A question before a power action stays answerable, and its answer reaches the dispatcher,
// whatever window of the program was opened after it: the about box, the schedule window, a
// message, or the same message window shown twice around it. It stays above the program's
// windows brought to the front, and a message or the about box opened over it lies clear of it.

#include "core/AboutWindow.h"
#include "core/MyNSMenuItem.h"
#include "core/NotifyBoxWindow.h"
#include "core/ShutDownWindow.h"
#include "gui/PrefsWindowFixture.h"
#include "support/WindowClicks.h"

#include <QPointer>
#include <QtTest>

#include <functional>

namespace {

class LaterWindowsTest : public PrefsWindowFixture
{
protected:
    // Asks before a shut down picked from the menu, with a 20 s countdown, and runs meanwhile
    // once the question is up; the program's exit code, kNotQuit while it runs on.
    int whileAsking(const std::function<void(ShutDownWindow&)>& meanwhile)
    {
        writeSettings("AskWhenManual=True\nAutoClose=True\nAutoCloseMin=0\nAutoCloseSec=20\n");
        return runInEventLoop([&] {
            QTimer::singleShot(0, [&] {
                auto* question = fw::Window::Find<ShutDownWindow>();
                ASSERT_NE(question, nullptr);
                meanwhile(*question);
            });
            Globals::HandlePower(PowerAction::ShutDown, true);
        });
    }

    WaitWatchdog watchdog;
};

struct LaterCase
{
    const char* name;
    std::function<fw::Window*()> open;
};

void PrintTo(const LaterCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuestionUnderALaterWindowTest : public LaterWindowsTest,
                                      public ::testing::WithParamInterface<LaterCase>
{
};

// The question's Cancel takes its click while the window opened last is up, and that window
// stays up and usable afterwards.
TEST_P(QuestionUnderALaterWindowTest, CancelTakesItsClickAndTheLaterWindowStaysUsable)
{
    writeSettings("AskWhenManual=True\nAutoClose=True\nAutoCloseMin=0\nAutoCloseSec=20\n");
    QPointer<fw::Window> later;
    QPointer<ShutDownWindow> question;

    const int code = runInEventLoop([&] {
        QTimer::singleShot(0, [&] {
            question = fw::Window::Find<ShutDownWindow>();
            ASSERT_NE(question, nullptr);
            later = GetParam().open();
            QTimer::singleShot(0, [&] {
                ASSERT_TRUE(later->Visible());
                EXPECT_EQ(fw::Window::ActiveModal(), later.data());
                EXPECT_FALSE(question->IsBlocked());
                EXPECT_TRUE(question->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                EXPECT_FALSE(later->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                    << "the later window would share the question's layer and cover it";
                clickThroughWindow(question->btnCancel());
            });
            later->ShowModal();
        });
        Globals::HandlePower(PowerAction::ShutDown, true);
    });

    EXPECT_EQ(code, kNotQuit);
    EXPECT_TRUE(platform.scripts.isEmpty());
    EXPECT_FALSE(Globals::ShuttingDown);
    EXPECT_TRUE(question.isNull() || question->isClosed());
    // The later window is still up and takes its own clicks.
    ASSERT_FALSE(later.isNull());
    ASSERT_TRUE(later->Visible());
    EXPECT_FALSE(later->IsBlocked());
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuestionUnderALaterWindowTest,
    ::testing::Values(LaterCase{"About",
                                [] {
                                    return &fw::Window::Instance<AboutWindow>();
                                }},
                      LaterCase{"Preferences",
                                [] {
                                    PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
                                    prefs.LoadEverything();
                                    return &prefs;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A message window is shared, shown before the question and again over it: its OK leaves the
// question up with the flags held, and the question's OK still carries the shut down out, with
// Prevent on.
TEST_F(LaterWindowsTest, AMessageShownBeforeAndAfterTheQuestionLeavesItsAnswerToTheDispatcher)
{
    writeSettings("Confirm=True\nPrevent=True\n");
    QPointer<ShutDownWindow> question;
    bool flagsHeld = false;

    // Help fails (the test program has no manual beside it): a message comes up. Meanwhile the
    // schedule asks to shut down, Help is chosen again, and that message's OK is pressed.
    const int code = runInEventLoop([&] {
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                question = fw::Window::Find<ShutDownWindow>();
                ASSERT_NE(question, nullptr);
                QTimer::singleShot(0, [&] {
                    auto* message = fw::Window::Find<NotifyWindow>();
                    ASSERT_NE(message, nullptr);
                    clickThroughWindow(message->btnOk());
                    QTimer::singleShot(0, [&] {
                        flagsHeld = Globals::ShuttingDown && question && question->Visible();
                        ASSERT_FALSE(question.isNull());
                        clickThroughWindow(question->btnOk());
                    });
                });
                Globals::DoHelp();
            });
            Globals::HandlePower(PowerAction::ShutDown, false);
        });
        Globals::DoHelp();
    });

    EXPECT_TRUE(flagsHeld) << "the question was given up when the message closed";
    EXPECT_EQ(platform.scripts, QList<int>{PowerActions::ScriptNumber(PowerAction::ShutDown)});
    EXPECT_EQ(code, 0) << "a shut down carried out ends the program";
    EXPECT_TRUE(question.isNull() || question->isClosed());
}

// Picking Preferences again, with its window up, brings the program's windows to the front, as
// a second start does: the question ends on top with the focus and takes the click on Cancel.
TEST_F(LaterWindowsTest, TheQuestionStaysOnTopWhenTheWindowsComeToTheFront)
{
    MyNSMenuItem preferences;
    preferences.CreateMenuItem(QStringLiteral("Preferences"), QString());
    WindowStack stack;
    QPointer<ShutDownWindow> question;
    bool focused = false;
    bool cancelTookTheClick = false;

    const int code = whileAsking([&](ShutDownWindow& asking) {
        question = &asking;
        onNextModal(
            [&](QWidget* w) {
                ASSERT_NE(qobject_cast<PrefsWindow*>(w), nullptr);
                preferences.action()->trigger();
                QTimer::singleShot(0, [&] {
                    focused = QTest::qWaitFor(
                        [&] { return QApplication::activeWindow() == question; }, 2000);
                    stack.clickAt(question->btnCancel());
                    cancelTookTheClick = question.isNull() || question->isClosed();
                    if (!cancelTookTheClick)
                        question->btnCancel()->click();
                });
            },
            question);
        preferences.action()->trigger();
    });

    EXPECT_TRUE(focused);
    EXPECT_TRUE(cancelTookTheClick) << "the click at Cancel's place went to another window";
    EXPECT_EQ(code, kNotQuit);
    EXPECT_TRUE(platform.scripts.isEmpty());
    EXPECT_FALSE(Globals::ShuttingDown);
}

struct OverCase
{
    const char* name;
    std::function<void()> show; // shows the window and returns once it is gone
};

void PrintTo(const OverCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClearOfTheQuestionTest : public LaterWindowsTest,
                               public ::testing::WithParamInterface<OverCase>
{
};

// A window opened over the question's countdown covers none of it and lies wholly on the screen,
// and its OK takes the click at its place.
TEST_P(ClearOfTheQuestionTest, TheWindowLiesClearOfTheQuestionAndItsOkTakesAClick)
{
    WindowStack stack;
    QPointer<ShutDownWindow> question;
    QPointer<fw::Window> later;
    bool okTookTheClick = false;

    const int code = whileAsking([&](ShutDownWindow& asking) {
        question = &asking;
        onNextModal(
            [&](QWidget* w) {
                later = qobject_cast<fw::Window*>(w);
                ASSERT_NE(later, nullptr);
                const QRect frame = later->frameGeometry();
                EXPECT_FALSE(frame.intersects(question->frameGeometry()))
                    << "the window covers the question";
                EXPECT_TRUE(later->screen()->availableGeometry().contains(frame));
                stack.clickAt(later->findChild<QPushButton*>(QStringLiteral("btnOk")));
                okTookTheClick = later.isNull() || later->isClosed();
                if (!okTookTheClick)
                    later->Close();
                if (question && !question->isClosed())
                    clickThroughWindow(question->btnCancel());
            },
            question);
        GetParam().show();
    });

    EXPECT_TRUE(okTookTheClick) << "the click at OK's place went to another window";
    EXPECT_EQ(code, kNotQuit);
    EXPECT_TRUE(platform.scripts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClearOfTheQuestionTest,
    ::testing::Values(OverCase{"About",
                               [] {
                                   fw::Window::Instance<AboutWindow>().ShowModal();
                               }},
                      // Help fails: the test program has no manual beside it.
                      OverCase{"HelpsMessage",
                               [] {
                                   Globals::DoHelp();
                               }},
                      OverCase{"ErrorBox",
                               [] {
                                   Globals::ErrorBox(QStringLiteral("Something went wrong."));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
