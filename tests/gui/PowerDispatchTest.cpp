// The power-action dispatcher: when it asks, what the question says, what runs afterwards, and
// the two flags on every road.

#include "core/Globals.h"
#include "core/NotifyBoxWindow.h"
#include "core/ShutDownWindow.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"

#include "framework/Timer.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Also notes the dispatcher's flag at the moment a script starts.
class RecordingPlatform : public FakePlatform
{
public:
    // Records the dispatcher's ShuttingDown flag at the moment each script starts, then passes the
    // call through to the fake, whose result stands for the script's exit code.
    int RunScript(int number, const QStringList& parameters) override
    {
        shuttingDownWhenRun.append(Globals::ShuttingDown);
        return FakePlatform::RunScript(number, parameters);
    }
    // One entry per script run, in the order they ran.
    QList<bool> shuttingDownWhenRun;
};

class PowerDispatchTest : public SettingsTest
{
protected:
    void settings(const QByteArray& lines) { writeSettings(lines); }

    RecordingPlatform platform;
    MockClock clock;
};

// One dispatcher case. manual is true for a request from the menu and false for one from the
// schedule. settings is written only when it is not empty. The last four fields are what the
// question must show.
struct AskCase
{
    const char* name;
    bool manual;
    const char* settings;
    bool asks;
    const char* message; // for type 1
    bool cancelShown;
    bool mouseWatch;
};

// Manual requests follow AskWhenManual and scheduled ones follow Confirm; the other key has no
// effect. True or false is read without regard to case. A missing, empty or misspelt value asks.
// Prevent hides Cancel only on the scheduled road and stops the mouse watch on both roads. The
// mouse watch runs only with Cancel=True and no Prevent.
const AskCase kAskCases[] = {
    {"ManualAsked", true, "AskWhenManual=True\nConfirm=False\n", true,
     "Do you want this machine to Restart?", true, false},
    {"ManualNotAsked", true, "AskWhenManual=False\nConfirm=True\n", false, nullptr, false, false},
    {"ManualAskedCaseIgnored", true, "AskWhenManual=TRUE\n", true,
     "Do you want this machine to Restart?", true, false},
    {"ManualPreventKeepsCancelDropsWatch", true, "AskWhenManual=True\nPrevent=True\nCancel=True\n",
     true, "Do you want this machine to Restart?", true, false},
    {"ManualWatchWithoutPrevent", true, "AskWhenManual=True\nCancel=True\n", true,
     "Do you want this machine to Restart?", true, true},
    {"ScheduledAsked", false, "Confirm=True\nAskWhenManual=False\n", true,
     "This machine is scheduled to Restart.", true, false},
    {"ScheduledNotAsked", false, "Confirm=False\nAskWhenManual=True\n", false, nullptr, false,
     false},
    {"ScheduledPreventHidesCancel", false, "Confirm=True\nPrevent=True\nCancel=True\n", true,
     "This machine is scheduled to Restart.", false, false},
    {"ManualFalseInLowerCaseNotAsked", true, "AskWhenManual=false\n", false, nullptr, false, false},
    // A question the user asked for is never skipped because the settings could not be read.
    {"NoSettingsFileAsksScheduled", false, "", true, "This machine is scheduled to Restart.", true,
     false},
    {"NoSettingsFileAsksManual", true, "", true, "Do you want this machine to Restart?", true,
     false},
    {"MissingConfirmAsks", false, "AskWhenManual=False\nPrevent=True\n", true,
     "This machine is scheduled to Restart.", false, false},
    {"GarbledAskWhenManualAsks", true, "AskWhenManual=Flase\nConfirm=False\n", true,
     "Do you want this machine to Restart?", true, false},
    {"EmptyConfirmAsks", false, "Confirm=\n", true, "This machine is scheduled to Restart.", true,
     false},
};

void PrintTo(const AskCase& c, std::ostream* os)
{
    *os << c.name;
}

class PowerDecisionTest : public PowerDispatchTest, public ::testing::WithParamInterface<AskCase>
{
};

TEST_P(PowerDecisionTest, AsksAsTheSettingsSayThenRunsOnAllow)
{
    const AskCase& c = GetParam();
    // An empty settings string writes no file at all, which the NoSettingsFile rows depend on.
    if (*c.settings)
        settings(c.settings);

    bool asked = false;
    if (c.asks) {
        onNextModal([&](QWidget* w) {
            asked = true;
            auto* window = qobject_cast<ShutDownWindow*>(w);
            ASSERT_NE(window, nullptr);
            // The flag is already set while the question is up.
            EXPECT_TRUE(Globals::ShuttingDown);
            EXPECT_EQ(window->Title(), "Warning!");
            EXPECT_EQ(window->stMsg()->text(), c.message);
            EXPECT_EQ(window->btnCancel()->isVisible(), c.cancelShown);
            EXPECT_EQ(window->MouseTimer()->isRunning(), c.mouseWatch);
            // Without countdown settings the countdown text is empty and OK reads Allow; with a
            // countdown it reads Now.
            EXPECT_EQ(window->stCountDown()->text(), "");
            EXPECT_EQ(window->btnOk()->text(), "Allow");
            window->btnOk()->click();
        });
    }
    // Returns only after the question is answered and the script has run, so the checks below see
    // the final state.
    Globals::HandlePower(PowerAction::Restart, c.manual);

    EXPECT_EQ(asked, c.asks);
    // 169 is the Restart script, as in the number table at the end of this file.
    EXPECT_EQ(platform.scripts, QList<int>{169});
    // Settled before the script ran, on both roads.
    EXPECT_EQ(platform.shuttingDownWhenRun, QList<bool>{false});
    EXPECT_FALSE(Globals::ShuttingDown);
    // Allow leaves GoAhead set; Cancel clears it, as the Cancel test checks.
    EXPECT_TRUE(Globals::GoAhead);
    // The script is given no first parameter.
    EXPECT_TRUE(platform.scriptParameters.value(0).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, PowerDecisionTest, ::testing::ValuesIn(kAskCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerDispatchTest, EachTypeRunsItsScriptAndOnlyShutDownAndRestartQuit)
{
    settings("AskWhenManual=False\nConfirm=False\n");
    const struct
    {
        PowerAction action;
        int script;
        bool quits;
    } cases[] = {{PowerAction::ShutDown, 171, true},
                 {PowerAction::Restart, 169, true},
                 {PowerAction::Sleep, 170, false},
                 {PowerAction::LogOff, 168, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The platform is shared across iterations, so each action's scripts are checked on their
        // own.
        platform.scripts.clear();
        // runInEventLoop yields the program's exit code, or kNotQuit when the program runs on.
        // Only ShutDown and Restart end it, with 0.
        const int code = runInEventLoop([&] { Globals::HandlePower(c.action, true); });
        EXPECT_EQ(platform.scripts, QList<int>{c.script});
        EXPECT_EQ(code, c.quits ? 0 : kNotQuit);
    }
}

TEST_F(PowerDispatchTest, RequestWhileConfirmationIsUpIsDropped)
{
    settings("AskWhenManual=True\nConfirm=True\n");
    int modalsSeen = 0;
    onNextModal([&](QWidget* first) {
        ++modalsSeen;
        // Both roads come in while the scheduled question is up.
        Globals::HandlePower(PowerAction::ShutDown, true);
        Globals::HandlePower(PowerAction::LogOff, false);
        // The scheduled question is still the active modal window.
        EXPECT_EQ(QApplication::activeModalWidget(), first);
        EXPECT_TRUE(platform.scripts.isEmpty());
        EXPECT_TRUE(Globals::ShuttingDown);
        qobject_cast<ShutDownWindow*>(first)->btnOk()->click();
    });
    // Only the scheduled Sleep, 170, runs after Allow; both requests made meanwhile are gone for
    // good.
    Globals::HandlePower(PowerAction::Sleep, false);
    EXPECT_EQ(modalsSeen, 1);
    EXPECT_EQ(platform.scripts, QList<int>{170});
}

TEST_F(PowerDispatchTest, CancelRunsNothingAndClearsBothFlags)
{
    settings("AskWhenManual=True\n");
    onNextModal([](QWidget* w) { qobject_cast<ShutDownWindow*>(w)->btnCancel()->click(); });
    const int code = runInEventLoop([] { Globals::HandlePower(PowerAction::ShutDown, true); });
    EXPECT_EQ(code, kNotQuit);
    EXPECT_TRUE(platform.scripts.isEmpty());
    // After Cancel, GoAhead is false, while Allow leaves it true.
    EXPECT_FALSE(Globals::GoAhead);
    EXPECT_FALSE(Globals::ShuttingDown);
    // A later request is asked about again.
    onNextModal([](QWidget* w) { qobject_cast<ShutDownWindow*>(w)->btnOk()->click(); });
    Globals::HandlePower(PowerAction::LogOff, true);
    EXPECT_EQ(platform.scripts, QList<int>{168});
}

TEST_F(PowerDispatchTest, MouseMovementCancelsWithoutTheAction)
{
    settings("Confirm=True\nCancel=True\n");
    onNextModal([this](QWidget* w) {
        auto* window = qobject_cast<ShutDownWindow*>(w);
        // Moves the fake cursor one pixel and fires the mouse timer's action at once. The window
        // sees the move and cancels as if Cancel had been pressed.
        platform.mouse += QPoint(1, 0);
        emit window->MouseTimer()->action(window->MouseTimer());
    });
    Globals::HandlePower(PowerAction::ShutDown, false);
    EXPECT_TRUE(platform.scripts.isEmpty());
    EXPECT_FALSE(Globals::GoAhead);
    EXPECT_FALSE(Globals::ShuttingDown);
}

TEST_F(PowerDispatchTest, EndOfCountdownRunsTheActionOnTheRealTimer)
{
    // Five seconds, the shortest countdown, on the real timer; the clock is the system's here.
    fw::Clock::setInstance(nullptr);
    // No minutes and five seconds make the five-second countdown.
    settings("Confirm=True\nAutoClose=True\nAutoCloseMin=0\nAutoCloseSec=5\n");
    bool sawNow = false;
    onNextModal(
        [&](QWidget* w) { sawNow = qobject_cast<ShutDownWindow*>(w)->btnOk()->text() == "Now"; });
    const int code = runInEventLoop([] { Globals::HandlePower(PowerAction::Restart, false); });
    EXPECT_TRUE(sawNow);
    EXPECT_EQ(platform.scripts, QList<int>{169});
    // The Restart carried out ends the program with 0.
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Globals::ShuttingDown);
}

// A script that exits with a failure is reported in an error box naming the action, and the
// program keeps running instead of ending as it does once an action is carried out.
TEST_F(PowerDispatchTest, AFailedActionIsReportedByNameAndTheProgramStays)
{
    settings("AskWhenManual=False\nConfirm=False\n");
    const struct
    {
        PowerAction action;
        int exitCode;
        const char* message;
    } cases[] = {{PowerAction::ShutDown, 1, "Vellomar could not shut down this machine."},
                 {PowerAction::Restart, -1, "Vellomar could not restart this machine."},
                 {PowerAction::Sleep, 1, "Vellomar could not put this machine to sleep."},
                 {PowerAction::LogOff, 4, "Vellomar could not log you off."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Any non-zero exit code counts as a failure, including -1.
        platform.scriptResult = c.exitCode;
        QString shown;
        onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<NotifyBoxWindow*>(w);
            ASSERT_NE(box, nullptr) << "not an error box";
            shown = box->stMsg()->text();
            box->btnOk()->click();
        });
        const int code = runInEventLoop([&] { Globals::HandlePower(c.action, true); });
        // Even ShutDown and Restart leave the program running when their script fails.
        EXPECT_EQ(code, kNotQuit);
        EXPECT_EQ(shown, c.message);
        EXPECT_FALSE(Globals::ShuttingDown);
        // The running flag is cleared after a failed script, so later requests are not dropped.
        EXPECT_FALSE(Globals::RunningAction);
    }
    // Scripts are not cleared between rows, so each action's script ran exactly once, in order.
    EXPECT_EQ(platform.scripts, QList<int>({171, 169, 170, 168}));
}

// While a script runs, a request from the menu or the schedule is dropped as during a
// confirmation, and a request once it has ended is carried out.
TEST_F(PowerDispatchTest, RequestsWhileAScriptRunsAreDropped)
{
    settings("AskWhenManual=False\nConfirm=False\n");
    bool checked = false;
    // The hook runs while a script is running; only Sleep's script, 170, makes the two requests
    // and checks them.
    platform.whileScriptRuns = [&](int number) {
        if (number != 170)
            return;
        checked = true;
        EXPECT_TRUE(Globals::RunningAction);
        Globals::HandlePower(PowerAction::LogOff, true);
        Globals::HandlePower(PowerAction::ShutDown, false);
        // A dropped request also brings up no question.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    };
    Globals::HandlePower(PowerAction::Sleep, false);
    EXPECT_TRUE(checked);
    EXPECT_EQ(platform.scripts, QList<int>{170});
    EXPECT_FALSE(Globals::RunningAction);

    // With the script finished, a manual LogOff runs at once, because asking is off.
    Globals::HandlePower(PowerAction::LogOff, true);
    EXPECT_EQ(platform.scripts, QList<int>({170, 168}));
}

// The settings file stores an entry's action as its number; the numbers never change meaning.
TEST(PowerActionNumbers, StoredNumbersNameTheSameActionsAndNoOthers)
{
    // Stored action number, action, title and script number. Each mapping is checked in both
    // directions.
    const struct
    {
        int number;
        PowerAction action;
        const char* title;
        int script;
    } cases[] = {{0, PowerAction::ShutDown, "Shut down", 171},
                 {1, PowerAction::Restart, "Restart", 169},
                 {2, PowerAction::Sleep, "Sleep", 170},
                 {3, PowerAction::LogOff, "Log off", 168}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(PowerActions::FromNumber(c.number), c.action);
        EXPECT_EQ(PowerActions::Number(c.action), c.number);
        EXPECT_EQ(PowerActions::Title(c.action), c.title);
        EXPECT_EQ(PowerActions::ScriptNumber(c.action), c.script);
    }
    // Numbers outside 0 to 3 give no action.
    for (int number : {-1, 4, 7})
        EXPECT_EQ(PowerActions::FromNumber(number), std::nullopt) << number;
}

TEST(GetShutDownStr, WordsOfTheFourActionsAndNothingElse)
{
    // Lower-case words for the stored numbers 0 to 3; -1 and 7 give an empty string.
    EXPECT_EQ(Globals::GetShutDownStr(0), "shut down");
    EXPECT_EQ(Globals::GetShutDownStr(1), "restart");
    EXPECT_EQ(Globals::GetShutDownStr(2), "sleep");
    EXPECT_EQ(Globals::GetShutDownStr(3), "log off");
    EXPECT_EQ(Globals::GetShutDownStr(-1), "");
    EXPECT_EQ(Globals::GetShutDownStr(7), "");
}

} // namespace
