// A window manager that draws a close box anyway, or Alt+F4, asks a window to close: each window
// answers as its own visible way out would, and refuses where it has none.

#include "core/AboutWindow.h"
#include "core/NotifyBoxWindow.h"
#include "core/ShutDownWindow.h"
#include "gui/PrefsWindowFixture.h"

#include <QPointer>

namespace {

class CloseRequestTest : public PrefsWindowFixture
{
protected:
    // Asks the window to close as the window manager does; true when the request was taken.
    static bool requestClose(QWidget* w) { return w->close(); }
};

TEST_F(CloseRequestTest, ScheduleWindowHidesAsCloseDoesAndSavesNothing)
{
    writeSettings("ShowPrefsOnStart=True\n");
    const QByteArray before = readSettings();
    PrefsWindow& w = window();
    bool asked = false;
    QTimer::singleShot(10, [&] {
        w.cbShowPrefsOnStart()->click(); // an edit that a save would store
        requestClose(&w);
        asked = true;
    });
    w.LoadEverything();
    w.ShowModal(); // returns once hidden
    EXPECT_TRUE(asked);
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(fw::Window::Find<PrefsWindow>(), &w);
    EXPECT_EQ(readSettings(), before);
}

struct ConfirmationCase
{
    const char* name;
    bool manual;
    const char* settings;
    bool closes; // false: the request is refused, the question stays
};

void PrintTo(const ConfirmationCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConfirmationCloseTest : public CloseRequestTest,
                              public ::testing::WithParamInterface<ConfirmationCase>
{
};

TEST_P(ConfirmationCloseTest, CancelsWhileCancelIsShownAndIsRefusedOtherwise)
{
    const ConfirmationCase& c = GetParam();
    writeSettings(c.settings);
    bool stayed = false;
    onNextModal([&](QWidget* w) {
        auto* confirmation = qobject_cast<ShutDownWindow*>(w);
        ASSERT_NE(confirmation, nullptr);
        requestClose(confirmation);
        stayed = !confirmation->isClosed() && confirmation->Visible();
        EXPECT_TRUE(Globals::ShuttingDown || !stayed);
        if (stayed)
            confirmation->btnOk()->click(); // the only way left: the action goes ahead
    });
    Globals::HandlePower(PowerAction::Sleep, c.manual);
    EXPECT_EQ(stayed, !c.closes);
    EXPECT_EQ(platform.scripts, c.closes ? QList<int>() : QList<int>{170});
    EXPECT_FALSE(Globals::ShuttingDown);
    if (c.closes) {
        EXPECT_FALSE(Globals::GoAhead);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmationCloseTest,
    ::testing::Values(
        ConfirmationCase{"Manual", true, "AskWhenManual=True\n", true},
        // A request by hand keeps its Cancel even with cancelling prevented.
        ConfirmationCase{"ManualWithPrevent", true, "AskWhenManual=True\nPrevent=True\n", true},
        ConfirmationCase{"Scheduled", false, "Confirm=True\n", true},
        ConfirmationCase{"ScheduledWithPrevent", false, "Confirm=True\nPrevent=True\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloseRequestTest, MessageWindowsCloseAsOkDoes)
{
    for (const bool box : {false, true}) {
        SCOPED_TRACE(box ? "box" : "sheet");
        bool asked = false;
        onNextModal([&](QWidget* w) {
            asked = true;
            requestClose(w);
        });
        if (box)
            Globals::ErrorBox(QStringLiteral("Box message."));
        else
            Globals::ErrorMsg(QStringLiteral("Sheet message."));
        EXPECT_TRUE(asked);
        EXPECT_EQ(fw::Window::Find<NotifyWindow>(), nullptr);
        EXPECT_EQ(fw::Window::Find<NotifyBoxWindow>(), nullptr);
    }
}

TEST_F(CloseRequestTest, AboutClosesByItsCloseBoxAndAWindowUnderAModalOneRefuses)
{
    PrefsWindow& schedule = window();
    bool checked = false;
    QTimer::singleShot(10, [&] {
        QPointer<AboutWindow> about = &fw::Window::Instance<AboutWindow>();
        QTimer::singleShot(10, [&, about] {
            EXPECT_FALSE(requestClose(&schedule));
            EXPECT_TRUE(schedule.Visible());
            requestClose(about);
            EXPECT_TRUE(about.isNull() || about->isClosed());
            checked = true;
            schedule.Hide();
        });
        about->ShowModal();
    });
    schedule.LoadEverything();
    schedule.ShowModal();
    EXPECT_TRUE(checked);
}

} // namespace
