// The confirmation window on its own: countdown line, beeps, mouse watch and how it closes.
// Timer ticks are raised by hand with the mock clock moved between them.

#include "core/ShutDownWindow.h"
#include "core/Globals.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/TestEnvironment.h"

#include "framework/Timer.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Fixture for the confirmation window on its own: open() takes the window instance and sets its
// type, and tick() moves the mock clock before firing the label timer by hand, so every countdown
// test controls both time and ticks.
class ShutDownWindowTest : public SettingsTest
{
protected:
    // A new confirmation window as the dispatcher fills it in, for this type.
    ShutDownWindow& open(int type)
    {
        ShutDownWindow& w = fw::Window::Instance<ShutDownWindow>();
        w.ShutDownType = type;
        // Cleared here, so a check made before any tick, as at the start of each countdown case,
        // reads an empty line until a tick writes it.
        w.stCountDown()->setText(QString());
        return w;
    }

    // The clock moves first, so the tick reads the new time. A seconds value of 0 gives a tick
    // with no time passed, and a large one gives a late tick.
    void tick(ShutDownWindow& w, int seconds = 1)
    {
        clock.advanceSeconds(seconds);
        // The action signal is emitted directly, so the label timer's slot runs at once, whether
        // or not the timer is running.
        emit w.LabelTimer()->action(w.LabelTimer());
    }

    FakePlatform platform;
    MockClock clock;
};

// One countdown row: the seconds still left, the ShutDownType passed to open(), and the line
// expected after the tick.
struct CountDownCase
{
    qint64 seconds;
    int type;
    const char* line;
};

TEST_F(ShutDownWindowTest, CountDownLineNamesTheActionAndTheTimeLeft)
{
    const CountDownCase cases[] = {
        {44, 0, "Automatic shut down in 44 secs"},
        {1, 0, "Automatic shut down in 1 sec"},
        {125, 2, "Automatic sleep in 2 mins 5 secs"},
        {60, 0, "Automatic shut down in 1 min "},
        {61, 0, "Automatic shut down in 1 min 1 sec"},
        {3598, 3, "Automatic log off in 59 mins 58 secs"},
    };
    for (const CountDownCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The longest countdown the settings hold, with the clock moved on to the time left.
        writeSettings("AutoClose=True\nAutoCloseMin=59\nAutoCloseSec=59\n");
        ShutDownWindow& w = open(c.type);
        EXPECT_EQ(w.stCountDown()->text(), "");
        // With 59 min 59 s = 3599 s configured, the first case moves the clock 3599 - 44 = 3555 s,
        // and that single tick shows 44 left.
        tick(w, 3599 - c.seconds);
        EXPECT_EQ(w.stCountDown()->text(), c.line);
        w.Close();
    }
}

// Worked numbers: 90060 = 90000 + 60 gives 25 hours and 1 min; 7259 = 7200 + 59 gives 2 hours, and
// its 59 seconds are dropped. Each result ends in a space.
TEST_F(ShutDownWindowTest, CountDownOfADayOrMoreShowsItsHoursInFull)
{
    // Whole days are not dropped: a day is 24 hours, not nothing.
    EXPECT_EQ(ShutDownWindow::CountDownTime(86400), "24 hours ");
    EXPECT_EQ(ShutDownWindow::CountDownTime(90060), "25 hours 1 min ");
    EXPECT_EQ(ShutDownWindow::CountDownTime(3725), "1 hour 2 mins ");
    EXPECT_EQ(ShutDownWindow::CountDownTime(3600), "1 hour ");
    // Seconds are left out whenever an hour is shown.
    EXPECT_EQ(ShutDownWindow::CountDownTime(7259), "2 hours ");
}

// The settings give 1 min 59 s = 119 s, and a tick 74 s late shows 119 - 74 = 45. A later tick
// with no time passed still shows 45, so the line follows the clock, not the number of ticks.
TEST_F(ShutDownWindowTest, CountDownIsTakenFromTheClockNotFromTicks)
{
    writeSettings("AutoClose=True\nAutoCloseMin=1\nAutoCloseSec=59\n");
    ShutDownWindow& w = open(0);
    EXPECT_EQ(w.btnOk()->text(), "Now");
    EXPECT_TRUE(w.LabelTimer()->isRunning());
    EXPECT_EQ(w.LabelTimer()->Period(), 1000);
    tick(w, 74); // a late tick
    EXPECT_EQ(w.stCountDown()->text(), "Automatic shut down in 45 secs");
    tick(w, 0); // a tick with no time passed
    EXPECT_EQ(w.stCountDown()->text(), "Automatic shut down in 45 secs");
}

// A 45 s countdown with both beep flags on. Opening gives the first beep, and each one-second tick
// is recorded by the seconds left after it.
TEST_F(ShutDownWindowTest, BeepsOnOpeningAndOnEveryThirdSecondLeft)
{
    writeSettings("Beep=True\nBeepMore=True\nAutoClose=True\nAutoCloseMin=0\nAutoCloseSec=45\n");
    ShutDownWindow& w = open(0);
    QPointer<ShutDownWindow> alive(&w);
    EXPECT_EQ(platform.beeps, 1);
    QList<int> beepedAt;
    for (int left = 44; left >= 1; --left) {
        const int before = platform.beeps;
        tick(w);
        if (platform.beeps != before)
            beepedAt.append(left);
    }
    QList<int> expected;
    // Beeps are expected at 42, 39, ... 3. The opening stands for 45, and 0 is the go-ahead, so
    // neither has a countdown beep.
    for (int left = 42; left >= 3; left -= 3)
        expected.append(left);
    EXPECT_EQ(beepedAt, expected);

    const int before = platform.beeps;
    tick(w); // nothing left: the go-ahead, without a beep
    EXPECT_EQ(platform.beeps, before);
    EXPECT_TRUE(Globals::GoAhead);
    EXPECT_TRUE(w.isClosed());
}

// Beep alone gives only the opening beep. Countdown beeps also need BeepMore and AutoClose, as
// each case switches one of the three off.
TEST_F(ShutDownWindowTest, NoCountDownBeepsUnlessBeepAndCountDownAreOn)
{
    const struct
    {
        const char* settings;
        int beeps;
    } cases[] = {
        {"Beep=False\nBeepMore=True\nAutoClose=True\nAutoCloseSec=9\n", 0},
        {"Beep=True\nBeepMore=True\nAutoClose=False\nAutoCloseSec=9\n", 1},
        {"Beep=True\nBeepMore=False\nAutoClose=True\nAutoCloseSec=9\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        writeSettings(c.settings);
        platform.beeps = 0;
        ShutDownWindow& w = open(0);
        for (int i = 0; i < 8; ++i)
            tick(w);
        EXPECT_EQ(platform.beeps, c.beeps);
        w.Close();
    }
}

TEST_F(ShutDownWindowTest, MouseWatchComparesOnlyThePositionAtEachCheck)
{
    writeSettings("Cancel=True\n");
    ShutDownWindow& w = open(0);
    EXPECT_TRUE(w.MouseTimer()->isRunning());
    EXPECT_EQ(w.MouseTimer()->Period(), 500);
    // Opening stores the mouse position in X and Y, and every check compares against that stored
    // position.
    EXPECT_EQ(QPoint(w.X, w.Y), platform.mouse);

    auto check = [&w] {
        emit w.MouseTimer()->action(w.MouseTimer());
    };
    check();
    EXPECT_FALSE(w.isClosed());
    // Moved and brought back between two checks: unnoticed.
    platform.mouse += QPoint(30, 0);
    platform.mouse -= QPoint(30, 0);
    check();
    EXPECT_FALSE(w.isClosed());
    // One pixel down is enough.
    platform.mouse += QPoint(0, 1);
    check();
    EXPECT_TRUE(w.isClosed());
    EXPECT_FALSE(Globals::GoAhead);
    // A close by mouse movement leaves ShuttingDown set, while the Cancel button in the next test
    // clears it.
    EXPECT_TRUE(Globals::ShuttingDown); // the dispatcher clears it next
    EXPECT_FALSE(w.MouseTimer()->isRunning());
    EXPECT_FALSE(w.LabelTimer()->isRunning());
}

TEST_F(ShutDownWindowTest, PreventKeepsTheMouseWatchOff)
{
    writeSettings("Cancel=True\nPrevent=True\n");
    ShutDownWindow& w = open(0);
    EXPECT_TRUE(w.Prevent);
    EXPECT_FALSE(w.CancelOnMouseMove);
    EXPECT_FALSE(w.MouseTimer()->isRunning());
    // With the watch off, X keeps -1, so no starting position is held.
    EXPECT_EQ(w.X, -1);
}

TEST_F(ShutDownWindowTest, FlagsAfterEachWayTheWindowCloses)
{
    writeSettings("AutoClose=True\nAutoCloseSec=5\n");
    const struct
    {
        const char* how;
        std::function<void(ShutDownWindow&)> close;
        bool goAhead;
        bool shuttingDown;
    } cases[] = {
        {"Allow", [](ShutDownWindow& w) { w.btnOk()->click(); }, true, true},
        {"Cancel", [](ShutDownWindow& w) { w.btnCancel()->click(); }, false, false},
        {"CountDown", [this](ShutDownWindow& w) { tick(w, 5); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // GoAhead is preset to the opposite of the expected result. The check after opening shows
        // that opening clears it, and the final check shows that the close itself set it.
        Globals::GoAhead = !c.goAhead;
        ShutDownWindow& w = open(0);
        EXPECT_TRUE(Globals::ShuttingDown);
        EXPECT_FALSE(Globals::GoAhead);
        c.close(w);
        EXPECT_TRUE(w.isClosed());
        EXPECT_EQ(Globals::GoAhead, c.goAhead);
        EXPECT_EQ(Globals::ShuttingDown, c.shuttingDown);
        EXPECT_FALSE(w.LabelTimer()->isRunning());
    }
}

TEST_F(ShutDownWindowTest, EveryConfirmationStartsFromTheDesign)
{
    writeSettings("AutoClose=True\nAutoCloseSec=5\n");
    // The first window is changed (sleep type, Cancel hidden) before it is cancelled, so any of
    // that carried into the next instance would fail the checks below.
    ShutDownWindow& first = open(2);
    first.btnCancel()->setVisible(false);
    first.btnCancel()->click();
    writeSettings("AutoClose=False\n");
    ShutDownWindow& second = fw::Window::Instance<ShutDownWindow>();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.btnOk()->text(), "Allow");
    EXPECT_FALSE(second.btnCancel()->isHidden());
    EXPECT_EQ(second.ShutDownType, -1);
    EXPECT_FALSE(second.TargetTime.has_value());
    EXPECT_EQ(second.Title(), "Warning!");
    EXPECT_EQ(second.StaticText1()->text(), "Vellomar");
    EXPECT_TRUE(second.StaticText1()->font().bold());
    EXPECT_TRUE(second.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(second.size(), QSize(383, 154));
}

// A damaged countdown lasts the 45 seconds a save would have stored, never a second.
TEST_F(ShutDownWindowTest, ZeroOrNonsenseCountDownLastsAsLongAsASavedOne)
{
    writeSettings("AutoClose=True\nAutoCloseMin=abc\nAutoCloseSec=-3\n");
    ShutDownWindow& w = open(0);
    tick(w);
    EXPECT_FALSE(w.isClosed());
    EXPECT_EQ(w.stCountDown()->text(), "Automatic shut down in 44 secs");
    // One tick and then 44 more reach exactly 45 s, so the window did not close early on the bad
    // minutes or the negative seconds.
    tick(w, 44);
    EXPECT_TRUE(w.isClosed());
    EXPECT_TRUE(Globals::GoAhead);
}

} // namespace
