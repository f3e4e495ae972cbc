// A confirmation's countdown goes on, and ends on time, whatever other window of the program is
// opened over it: the about box, the schedule window, a message, or all three on top of each
// other. The window that is left up stays usable.

#include "core/AboutWindow.h"
#include "core/ShutDownWindow.h"
#include "framework/Timer.h"
#include "gui/PrefsWindowFixture.h"
#include "support/WindowClicks.h"

#include <QPointer>
#include <QtTest>

#include <functional>
#include <vector>

namespace {

// Opens one window over the countdown; returns it, shown modally from a later event.
using Opener = std::function<fw::Window*()>;

fw::Window* openAbout()
{
    return &fw::Window::Instance<AboutWindow>();
}

fw::Window* openPrefs()
{
    PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
    prefs.LoadEverything();
    return &prefs;
}

fw::Window* openMessage()
{
    NotifyWindow& message = fw::Window::Instance<NotifyWindow>();
    message.stMsg()->setText(QStringLiteral("Something went wrong."));
    return &message;
}

struct OverCase
{
    const char* name;
    std::vector<Opener> openers; // each opened over the one before
    bool prefsStaysUp;           // a carried-out sleep hides the schedule window
};

void PrintTo(const OverCase& c, std::ostream* os)
{
    *os << c.name;
}

class CountDownUnderWindowsTest : public PrefsWindowFixture,
                                  public ::testing::WithParamInterface<OverCase>
{
protected:
    // Shows the windows of the case one over the other, each from inside the one below.
    void openFrom(size_t index, QList<QPointer<fw::Window>>* opened)
    {
        if (index >= GetParam().openers.size())
            return;
        QTimer::singleShot(0, [this, index, opened] {
            fw::Window* w = GetParam().openers[index]();
            opened->append(w);
            openFrom(index + 1, opened);
            w->ShowModal();
        });
    }
};

TEST_P(CountDownUnderWindowsTest, RunsTheActionOnTimeAndLeavesTheOtherWindowUsable)
{
    writeSettings("AskWhenManual=True\nAutoClose=True\nAutoCloseMin=0\nAutoCloseSec=5\n");
    const QDateTime start = clock.current();
    QList<QPointer<fw::Window>> opened;
    QStringList lines;
    QPointer<ShutDownWindow> confirmation;

    onNextModal([&](QWidget* w) {
        confirmation = qobject_cast<ShutDownWindow*>(w);
        ASSERT_NE(confirmation, nullptr);
        fw::Timer* ticks = confirmation->LabelTimer();
        // Each tick is a second on the mock clock, passed right after the window's own step.
        QObject::connect(ticks, &fw::Timer::action, confirmation, [&] {
            lines << confirmation->stCountDown()->text();
            if (!confirmation->isClosed())
                clock.advanceSeconds(1);
        });
        ticks->SetPeriod(50);
        openFrom(0, &opened);
    });
    // Should the countdown stall, the windows over it are closed after a while so that the test
    // fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the countdown did not end while the other windows were up";
        for (const auto& w : std::as_const(opened))
            if (w)
                w->Hide();
    });
    watchdog.start(20000);

    Globals::HandlePower(PowerAction::Sleep, true);

    ASSERT_EQ(platform.scripts, QList<int>{170});
    EXPECT_EQ(platform.scriptTimes.value(0), start.addSecs(5));
    EXPECT_EQ(lines.mid(2, 3),
              QStringList({"Automatic sleep in 3 secs", "Automatic sleep in 2 secs",
                           "Automatic sleep in 1 sec"}));
    EXPECT_TRUE(confirmation.isNull() || confirmation->isClosed());
    EXPECT_EQ(fw::Window::Find<ShutDownWindow>(), nullptr);
    EXPECT_FALSE(Globals::ShuttingDown);
    ASSERT_EQ(opened.size(), qsizetype(GetParam().openers.size()));
    for (const auto& w : std::as_const(opened)) {
        ASSERT_FALSE(w.isNull());
        const bool isPrefs = qobject_cast<PrefsWindow*>(w.data()) != nullptr;
        EXPECT_EQ(w->Visible(), !isPrefs || GetParam().prefsStaysUp)
            << w->metaObject()->className();
        EXPECT_TRUE(w->isEnabled());
    }

    // The newest window left up takes input, through the window system, and its OK closes it.
    QPointer<fw::Window> top = fw::Window::ActiveModal();
    if (opened.last() && opened.last()->Visible()) {
        ASSERT_EQ(top.data(), opened.last().data());
        auto* ok = top->findChild<QPushButton*>(QStringLiteral("btnOk"));
        ASSERT_NE(ok, nullptr);
        clickThroughWindow(ok);
        EXPECT_TRUE(QTest::qWaitFor([&] { return top.isNull() || top->isClosed(); }, 5000));
    }
    watchdog.stop();
}

INSTANTIATE_TEST_SUITE_P(Table, CountDownUnderWindowsTest,
                         ::testing::Values(OverCase{"About", {openAbout}, true},
                                           OverCase{"Preferences", {openPrefs}, false},
                                           OverCase{"Message", {openMessage}, true},
                                           OverCase{"AboutThenPreferencesThenMessage",
                                                    {openAbout, openPrefs, openMessage},
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
