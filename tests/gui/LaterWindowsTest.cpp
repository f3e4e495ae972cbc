// A question before a power action stays answerable, and its answer reaches the dispatcher,
// whatever window of the program was opened after it: the about box, the schedule window, a
// message, or the same message window shown twice around it.

#include "core/AboutWindow.h"
#include "core/ShutDownWindow.h"
#include "gui/PrefsWindowFixture.h"
#include "support/OpenWindows.h"
#include "support/WindowClicks.h"

#include <QPointer>
#include <QtTest>

#include <functional>

namespace {

class LaterWindowsTest : public PrefsWindowFixture
{
protected:
    void SetUp() override
    {
        PrefsWindowFixture::SetUp();
        // Should a wait hang, every loop ends so that the test fails instead.
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "a wait did not end";
            QCoreApplication::exit(99);
        });
        watchdog.setSingleShot(true);
        watchdog.start(30000);
    }

    void TearDown() override
    {
        watchdog.stop();
        closeOpenWindows<NotifyWindow, AboutWindow, ShutDownWindow>();
        PrefsWindowFixture::TearDown();
    }

    QTimer watchdog;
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

// Fault: the window opened last took all input, so the question's Cancel took no click until
// that window was closed, and the countdown ran on unseen.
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

// Fault: a message window is shared, and its OK ended every wait above its first showing, the
// question's among them: the scheduled shut down was lost, even with Prevent on, and the
// question stayed up with an Allow that did nothing.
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

} // namespace
