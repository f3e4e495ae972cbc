// Start-up, the status item and its menu, what each item does, and the menu bar.

#include "kit/StatusMenu.h"
#include "core/AboutWindow.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/MenuBar1.h"
#include "core/MyNSMenuItem.h"
#include "core/NotifyBoxWindow.h"
#include "core/NotifyWindow.h"
#include "kit/StatusItem.h"
#include "kit/StatusMenuItem.h"
#include "schedule/PrefsWindow.h"
#include "support/FakePlatform.h"
#include "support/MessageWatch.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"

#include "core/SupPrefs.h"
#include "framework/EventWait.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Fixture for the start-up, status menu and menu bar tests. It builds on SettingsTest, so each
// test starts from the settings that SettingsTest sets up and tears down. Its FakePlatform's
// statusItemAvailable flag decides whether a tray is there. Its scripts and openedUrls lists are
// read back to see what an action did.
class StatusMenuTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // pictures from the build's bundle
        fw::Application::SetExecutableFileForTesting(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar");
        // Every test starts with ShuttingDown true. The first-start test checks that Event_Open
        // clears it, and the tests that run power actions clear it themselves before acting.
        Globals::ShuttingDown = true;
    }
    void TearDown() override
    {
        // Puts the tray wait back to 60000 ms. It is set through App rather than an instance, so
        // the 1500 ms of the no-tray test would otherwise carry into later tests.
        App::SetTrayWaitForTesting(60000);
        SettingsTest::TearDown();
    }

    // Makes a lone menu item with no App behind it, so a test can drive Event_Action for any
    // title. CreateMenuItem runs with empty strings before the title is set.
    std::unique_ptr<MyNSMenuItem> item(const QString& title)
    {
        auto entry = std::make_unique<MyNSMenuItem>();
        entry->CreateMenuItem(QString(), QString());
        entry->SetTitle(title);
        return entry;
    }

    FakePlatform platform;
};

TEST_F(StatusMenuTest, FirstStartWritesDefaultsAndBuildsTheStatusMenu)
{
    // No settings are written first, so Event_Open takes the first-start road.
    App app;
    // The first start shows the schedule window, which already holds the defaults.
    bool shownAtStart = false;
    // Hiding the schedule window ends its modal run, which lets Event_Open return so the checks
    // below can run.
    onNextModal([&](QWidget* w) {
        auto* prefs = qobject_cast<PrefsWindow*>(w);
        ASSERT_NE(prefs, nullptr);
        shownAtStart = true;
        EXPECT_TRUE(prefs->cbShowPrefsOnStart()->isChecked());
        prefs->Hide();
    });
    app.Event_Open();
    EXPECT_TRUE(shownAtStart);
    EXPECT_NE(fw::Window::Find<PrefsWindow>(), nullptr);

    // The count of default lines written on a first start. The next test shows that a file already
    // there is not rewritten.
    EXPECT_EQ(settingsLines().size(), 48);
    EXPECT_FALSE(Globals::ShuttingDown);
    ASSERT_TRUE(app.statusItem());
    EXPECT_EQ(app.statusItem()->ActionMask(), 6);
    EXPECT_TRUE(app.statusItem()->HighlightMode());
    EXPECT_EQ(app.statusItem()->Title(), "");
    EXPECT_FALSE(app.statusItem()->image().isNull());
    ASSERT_TRUE(app.statusMenu());
    EXPECT_EQ(app.statusItem()->Menu(), app.statusMenu());

    // Empty entries mark separators. The loop expects isSeparator exactly there, and expects a
    // MyNSMenuItem for every titled entry and for no separator.
    const QStringList expected = {"Preferences",  "", "Shut down", "Restart", "Sleep",
                                  "Log off",      "", "Help",      "Website", "About",
                                  "Quit Vellomar"};
    // The App's item list and the QMenu's actions must agree in count first, then element by
    // element in order.
    ASSERT_EQ(app.statusMenuItems().size(), size_t(expected.size()));
    const QList<QAction*> shown = app.statusMenu()->menu()->actions();
    ASSERT_EQ(shown.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i], app.statusMenuItems()[i]->action());
        // Owned by its item, so it goes with it.
        EXPECT_EQ(shown[i]->parent(), app.statusMenuItems()[i].get());
        EXPECT_EQ(shown[i]->isSeparator(), expected[i].isEmpty());
        EXPECT_EQ(app.statusMenuItems()[i]->Title(), expected[i]);
        EXPECT_EQ(dynamic_cast<MyNSMenuItem*>(app.statusMenuItems()[i].get()) != nullptr,
                  !expected[i].isEmpty());
        EXPECT_TRUE(shown[i]->isEnabled());
        EXPECT_TRUE(shown[i]->shortcut().isEmpty());
    }
}

TEST_F(StatusMenuTest, ExistingSettingsAreLeftAsTheyAre)
{
    // A single setting on disk is enough to skip the first-start defaults. The file's bytes must
    // come back unchanged, with nothing merged in.
    writeSettings("Confirm=False\n");
    App app;
    app.Event_Open();
    EXPECT_EQ(readSettings(), "Confirm=False\n");
}

TEST_F(StatusMenuTest, WithoutATrayOneErrorBoxThenQuit)
{
    platform.statusItemAvailable = false;
    // A short wait keeps the test quick. The later check that waitedMs is at least 1500 depends on
    // this same value.
    App::SetTrayWaitForTesting(1500);
    App app;
    QStringList messages;
    qint64 waitedMs = -1;
    QElapsedTimer clock;
    onNextModal(
        [&](QWidget* w) {
            waitedMs = clock.elapsed();
            auto* box = qobject_cast<NotifyBoxWindow*>(w);
            ASSERT_NE(box, nullptr);
            messages.append(box->stMsg()->text());
            // The whole message fits its field.
            EXPECT_LE(box->stMsg()->heightForWidth(box->stMsg()->width()), box->stMsg()->height());
            box->btnOk()->click();
        },
        nullptr, 30000);
    // The clock starts just before Event_Open, so waitedMs measures from opening to the box's
    // appearance.
    clock.start();
    // runInEventLoop returns the loop's exit code. Here 0 means the program quit after the box;
    // kNotQuit in other tests means it went on running.
    const int code = runInEventLoop([&] { app.Event_Open(); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(messages, QStringList{"Vellomar needs a system tray (notification area) on the "
                                    "panel, and none was found. Vellomar will quit now."});
    // The box came only once the wait for a tray was over.
    EXPECT_GE(waitedMs, 1500);
    EXPECT_FALSE(app.statusMenu());
    EXPECT_TRUE(app.statusMenuItems().empty());
    // The first-run settings were written before.
    EXPECT_EQ(settingsLines().size(), 48);
}

TEST_F(StatusMenuTest, ATrayThatComesUpLateIsWaitedFor)
{
    writeSettings("ShowPrefsOnStart=False\n");
    platform.statusItemAvailable = false;
    App::SetTrayWaitForTesting(60000);
    App app;
    // The tray comes up while the start waits; meanwhile the scheduler already runs.
    bool schedulerRan = false;
    // The scheduler state is read before the tray is made available. So schedulerRan can only be
    // true if the scheduler started while the start was still waiting.
    QTimer::singleShot(1000, [&] {
        PrefsWindow* prefs = fw::Window::Find<PrefsWindow>();
        schedulerRan = prefs && prefs->Timer1()->Mode() == 2;
        platform.statusItemAvailable = true;
    });
    // Any message window would be the no-tray road: note it and close it.
    MessageWatch watch;
    const int code = runInEventLoop([&] { app.Event_Open(); });
    EXPECT_EQ(code, kNotQuit);
    EXPECT_TRUE(watch.boxes.isEmpty()) << watch.boxes.join(u'|').toStdString();
    EXPECT_TRUE(watch.messages.isEmpty()) << watch.messages.join(u'|').toStdString();
    EXPECT_TRUE(schedulerRan);
    ASSERT_TRUE(app.statusItem());
    ASSERT_TRUE(app.statusMenu());
    EXPECT_EQ(app.statusItem()->Menu(), app.statusMenu());
    EXPECT_FALSE(app.statusItem()->image().isNull());
}

TEST_F(StatusMenuTest, AQuitWhileWaitingForATrayShowsNoBox)
{
    writeSettings("ShowPrefsOnStart=False\n");
    platform.statusItemAvailable = false;
    App::SetTrayWaitForTesting(60000);
    App app;
    // A scheduled shut down, for one, quits the program while it waits.
    QTimer::singleShot(500, [] { fw::Application::Quit(0); });
    MessageWatch watch;
    QElapsedTimer clock;
    clock.start();
    const int code = runInEventLoop([&] { app.Event_Open(); });
    EXPECT_EQ(code, 0);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(watch.boxes.isEmpty()) << watch.boxes.join(u'|').toStdString();
    EXPECT_TRUE(watch.messages.isEmpty()) << watch.messages.join(u'|').toStdString();
    EXPECT_FALSE(app.statusMenu());
}

TEST_F(StatusMenuTest, IconIsThePictureCutToACircle)
{
    writeSettings("ShowPrefsOnStart=False\n");
    App app;
    app.Event_Open();
    // Scaled to 16 by 16 and converted to ARGB32, so qAlpha reads each pixel's alpha directly. For
    // example, corner (0,0) lies about 11.3 px from the centre (8,8), outside a circle of radius
    // 8. Point (8,1) lies 7 px away, inside it.
    const QImage icon =
        app.statusItem()->image().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(16, 16));
    for (QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
    for (QPoint inside : {QPoint(8, 8), QPoint(8, 1), QPoint(1, 8), QPoint(14, 8)})
        EXPECT_EQ(qAlpha(icon.pixel(inside)), 255) << inside.x() << "," << inside.y();
}

TEST_F(StatusMenuTest, ItemsAreRecognisedByTitle)
{
    // With AskWhenManual off, actions run without a confirmation window, which the check for no
    // active modal widget at the end of each case relies on.
    writeSettings("AskWhenManual=False\n");
    Globals::ShuttingDown = false;
    // Matching ignores case ("LOG OFF", "quit vellomar") but needs the whole title: "Shut down
    // now" runs no script and does not quit. Only Shut down, Restart and Quit end the loop.
    const struct
    {
        const char* title;
        QList<int> scripts;
        bool quits;
        bool opensWebsite;
    } cases[] = {
        {"Shut down", {171}, true, false},   {"Restart", {169}, true, false},
        {"Sleep", {170}, false, false},      {"Log off", {168}, false, false},
        {"LOG OFF", {168}, false, false},    {"Website", {}, false, true},
        {"Quit Vellomar", {}, true, false},  {"quit vellomar", {}, true, false},
        {"Shut down now", {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Cleared per case, so each comparison sees only that case's script and URL.
        platform.scripts.clear();
        platform.openedUrls.clear();
        auto entry = item(QString::fromLatin1(c.title));
        const int code = runInEventLoop([&] { entry->Event_Action(); });
        EXPECT_EQ(platform.scripts, c.scripts);
        EXPECT_EQ(code, c.quits ? 0 : kNotQuit);
        if (c.opensWebsite)
            EXPECT_EQ(platform.openedUrls,
                      QList<QUrl>{QUrl::fromUserInput("www.brackenvale.example")});
        else
            EXPECT_TRUE(platform.openedUrls.isEmpty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(StatusMenuTest, ChoosingFromTheMenuRaisesTheItemsAction)
{
    writeSettings("AskWhenManual=False\n");
    Globals::ShuttingDown = false;
    App app;
    app.Event_Open();
    // Index 4 follows the menu order checked in the first-start test. The wait allows the script
    // to be recorded after trigger returns.
    app.statusMenuItems()[4]->action()->trigger(); // "Sleep"
    EXPECT_TRUE(QTest::qWaitFor([&] { return !platform.scripts.isEmpty(); }));
    EXPECT_EQ(platform.scripts, QList<int>{170});
}

TEST_F(StatusMenuTest, HelpShowsAMessageWhenTheManualIsMissing)
{
    // The executable is pointed into the test's temporary folder, away from the bundle, so Help
    // finds no manual there.
    fw::Application::SetExecutableFileForTesting(tempPath() + QStringLiteral("/bin/Vellomar"));
    bool shown = false;
    onNextModal([&](QWidget* w) {
        shown = qobject_cast<NotifyWindow*>(w) != nullptr;
        qobject_cast<NotifyWindow*>(w)->btnOk()->click();
    });
    item(QStringLiteral("Help"))->Event_Action();
    EXPECT_TRUE(shown);
}

TEST_F(StatusMenuTest, AboutIsDisabledWhileItsWindowIsUp)
{
    auto about = item(QStringLiteral("About"));
    int shown = 0;
    onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<AboutWindow*>(w);
        ASSERT_NE(window, nullptr);
        ++shown;
        // Both the item's own flag and its QAction must be off while the window is up.
        EXPECT_FALSE(about->Enabled());
        EXPECT_FALSE(about->action()->isEnabled());
        window->btnOk()->click();
    });
    about->Event_Action();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(about->Enabled());
}

// An older wait (a script's) that ends while the about window is up hands the item's wait back
// early: the item stays off until the window has gone.
TEST_F(StatusMenuTest, AboutStaysDisabledWhenItsWaitIsHandedBackEarly)
{
    auto about = item(QStringLiteral("About"));
    // A Holding wait started before the About window stands for a script's. script.Run spins a
    // loop in which the first timer queues End and then calls Event_Action. The queued End hands
    // Event_Action back while the About window is still visible, so returned becomes true.
    fw::EventWait script(fw::EventWait::Holding);
    bool returned = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { script.End(); });
        about->Event_Action();
        returned = true;
    });
    script.Run();
    ASSERT_TRUE(returned);
    // A QPointer, so the wait below can see the window deleted after its OK click.
    QPointer<AboutWindow> window = fw::Window::Find<AboutWindow>();
    ASSERT_TRUE(window && window->Visible());
    EXPECT_FALSE(about->Enabled());

    window->btnOk()->click();
    // The item comes back on only once the window is gone, not when OK is clicked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(about->Enabled());
}

TEST_F(StatusMenuTest, MenuBarHasFileAndEditAndCtrlQQuits)
{
    MenuBar1& bar = MenuBar1::Instance();
    const QList<QAction*> menus = bar.actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Edit");
    QStringList edit;
    for (QAction* a : menus[1]->menu()->actions())
        edit.append(a->isSeparator() ? "-" : a->text() + "|" + a->shortcut().toString());
    EXPECT_EQ(edit, (QStringList{"&Undo|Ctrl+Z", "-", "Cu&t|Ctrl+X", "&Copy|Ctrl+C",
                                 "&Paste|Ctrl+V", "&Delete|", "-", "Select &All|Ctrl+A"}));
    const QList<QAction*> file = menus[0]->menu()->actions();
    ASSERT_EQ(file.size(), 1);
    EXPECT_EQ(file[0]->text(), "&Quit");
    EXPECT_EQ(file[0]->shortcut(), QKeySequence("Ctrl+Q"));

    // Any window of the program takes the shortcut.
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Ctrl+Q goes to a plain QWidget that is none of the program's windows, and still ends the
    // loop with code 0.
    const int code =
        runInEventLoop([&] { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(code, 0);
    // Each test that takes the Instance releases it before it ends.
    MenuBar1::Release();
}

TEST_F(StatusMenuTest, EditCommandsWorkOnTheFocusedField)
{
    MenuBar1& bar = MenuBar1::Instance();
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("hello"), &window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    field->deselect();
    // The actions are found by object name. The field has focus and no selection, so the
    // select-all result shows the action worked on the focused field.
    QAction* selectAll = bar.findChild<QAction*>(QStringLiteral("EditSelectAll"));
    QAction* clear = bar.findChild<QAction*>(QStringLiteral("EditClear"));
    ASSERT_TRUE(selectAll && clear);
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), "hello");
    clear->trigger();
    // Clear removes the selection that select-all made, here the whole text.
    EXPECT_EQ(field->text(), "");
    MenuBar1::Release();
}

} // namespace
