// How start-up, the status menu and the dispatcher drive the schedule window.

#include "gui/PrefsWindowFixture.h"

#include "core/App.h"
#include "core/MyNSMenuItem.h"
#include "core/NotifyBoxWindow.h"

#include <QCheckBox>
#include <QTimer>

namespace {

// Adds to the settings-window fixture a way to pick status-menu entries without a real menu.
class ScheduleWiringTest : public PrefsWindowFixture
{
protected:
    // Builds a throwaway menu item with empty arguments, sets only its title and fires its action,
    // so what runs is chosen by the title alone, as a click on that entry would.
    void choose(const char* title)
    {
        MyNSMenuItem item;
        item.CreateMenuItem(QString(), QString());
        item.SetTitle(QString::fromLatin1(title));
        item.Event_Action();
    }
};

} // namespace

TEST_F(ScheduleWiringTest, StartCreatesTheWindowHiddenAndShowsItWhenAskedInAnyLetterCase)
{
    // True in any letter case should bring the window up; False and an empty value should not.
    const struct
    {
        const char* stored;
        bool shown;
    } cases[] = {{"True", true}, {"true", true}, {"TRUE", true}, {"False", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        writeSettings(QByteArray("ShowPrefsOnStart=") + c.stored + "\n");
        App app;
        bool shown = false;
        // The handler is armed only where a showing is expected. It hides the window, which ends
        // the modal showing so that Event_Open can return.
        if (c.shown)
            onNextModal([&](QWidget* w) {
                shown = qobject_cast<PrefsWindow*>(w) != nullptr;
                static_cast<fw::Window*>(w)->Hide();
            });
        app.Event_Open();
        EXPECT_EQ(shown, c.shown);
        // Either way start-up leaves the window created and hidden.
        PrefsWindow* prefs = fw::Window::Find<PrefsWindow>();
        ASSERT_NE(prefs, nullptr);
        EXPECT_FALSE(prefs->Visible());
        EXPECT_EQ(prefs->Timer1()->Mode(), fw::Timer::Multiple); // the scheduler runs regardless
        // Closing it means the next case's App does not find this case's window.
        prefs->Close();
    }
}

TEST_F(ScheduleWiringTest, PreferencesLoadsTheStoredSettingsOrOnlyBringsTheWindowForward)
{
    writeSettings("Confirm=True\n");
    PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
    // An unsaved edit, which choosing Preferences must discard by reloading the file.
    prefs.cbConfirm()->setChecked(false); // an edit that was never saved

    int modals = 0;
    onNextModal([&](QWidget* w) {
        ++modals;
        EXPECT_EQ(w, &prefs);
        EXPECT_TRUE(prefs.cbConfirm()->isChecked()) << "reloaded from the settings file";
        prefs.cbConfirm()->setChecked(false);
        // Chosen again while shown: no second showing, no reload.
        QTimer::singleShot(0, [&] {
            choose("Preferences");
            EXPECT_FALSE(prefs.cbConfirm()->isChecked());
            EXPECT_EQ(QApplication::activeModalWidget(), &prefs);
            // Hiding ends ShowModal, so the first choose returns and the counts can be checked.
            prefs.Hide();
        });
    });
    choose("Preferences");
    EXPECT_EQ(modals, 1);
    EXPECT_FALSE(prefs.Visible());
}

TEST_F(ScheduleWiringTest, CarriedOutActionsHideOrCloseTheShownWindow)
{
    writeSettings("AskWhenManual=False\nConfirm=False\n");
    {
        PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
        const int code = runInEventLoop([&] {
            // Queued so the sleep is handled once ShowModal's loop is running; otherwise ShowModal
            // would never return.
            QTimer::singleShot(0, [] { Globals::HandlePower(PowerAction::Sleep, true); });
            prefs.LoadEverything();
            prefs.ShowModal(); // ends when the sleep hides the window
        });
        EXPECT_EQ(code, kNotQuit);
        // The fake platform records each script it is asked to run; this list grows across both
        // blocks.
        EXPECT_EQ(platform.scripts, QList<int>{170});
        EXPECT_EQ(fw::Window::Find<PrefsWindow>(), &prefs);
        EXPECT_FALSE(prefs.Visible());
        EXPECT_EQ(prefs.Timer1()->Mode(), fw::Timer::Multiple);
    }
    {
        // After the sleep the same window is still registered, so Instance hands it back.
        PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
        const int code = runInEventLoop([&] {
            QTimer::singleShot(0, [] { Globals::HandlePower(PowerAction::Restart, false); });
            prefs.LoadEverything();
            prefs.ShowModal();
        });
        EXPECT_EQ(code, 0) << "a restart quits";
        EXPECT_EQ(platform.scripts, QList<int>({170, 169}));
        EXPECT_EQ(fw::Window::Find<PrefsWindow>(), nullptr) << "closed with its scheduler";
    }
}

TEST_F(ScheduleWiringTest, AFailedRestartHidesTheShownWindowAndKeepsTheScheduler)
{
    writeSettings("AskWhenManual=False\nConfirm=False\n");
    // A nonzero script result makes the restart fail.
    platform.scriptResult = 1;
    PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
    QString shown;
    bool windowHidden = false;
    const int code = runInEventLoop([&] {
        QTimer::singleShot(0, [&] {
            // Armed inside the loop, just before the restart, so it catches the failure box. At
            // that moment it records whether the window is already hidden.
            onNextModal([&](QWidget* w) {
                auto* box = qobject_cast<NotifyBoxWindow*>(w);
                ASSERT_NE(box, nullptr);
                windowHidden = !prefs.Visible();
                shown = box->stMsg()->text();
                // Dismissing the box lets HandlePower return and the loop go on.
                box->btnOk()->click();
            });
            Globals::HandlePower(PowerAction::Restart, false);
        });
        prefs.LoadEverything();
        prefs.ShowModal(); // ends when the failed restart hides the window
    });
    EXPECT_EQ(code, kNotQuit) << "the program stays";
    EXPECT_EQ(platform.scripts, QList<int>{169});
    EXPECT_EQ(shown, "Vellomar could not restart this machine.");
    EXPECT_TRUE(windowHidden);
    ASSERT_EQ(fw::Window::Find<PrefsWindow>(), &prefs);
    EXPECT_FALSE(prefs.Visible());
    EXPECT_EQ(prefs.Timer1()->Mode(), fw::Timer::Multiple);
}
