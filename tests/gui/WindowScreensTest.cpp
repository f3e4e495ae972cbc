// Where windows open on a desktop of one or more screens: a window over another stays on that
// one's screen, a window with nothing to go by opens on the primary screen, and a message opened
// while a question is up lies clear of it on the question's screen. ctest runs these on two
// 1280 by 800 screens side by side and once more on one.

#include "core/AboutWindow.h"
#include "core/ShutDownWindow.h"
#include "gui/PrefsWindowFixture.h"
#include "support/PlacedFrame.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include <functional>

namespace {

// "screen 1 of 2", for the failure messages.
std::string nameOf(const QScreen* screen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return "screen " + std::to_string(screens.indexOf(screen) + 1) + " of " +
           std::to_string(screens.size());
}

std::string text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

class WindowScreensTest : public PrefsWindowFixture
{
protected:
    // The schedule window shown and active, its frame moved to the place, as a user drags it.
    PrefsWindow& preferencesAt(const QPoint& place)
    {
        PrefsWindow& prefs = window();
        prefs.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&prefs));
        prefs.move(place);
        EXPECT_TRUE(QTest::qWaitFor([&] { return prefs.frameGeometry().topLeft() == place; }));
        return prefs;
    }

    // Runs `whileUp` with the next modal window once it is up, while `show` shows it; the window
    // is closed afterwards.
    static void withModal(const std::function<void()>& show,
                          const std::function<void(fw::Window&)>& whileUp)
    {
        bool ran = false;
        onNextModal([&](QWidget* w) {
            auto* window = qobject_cast<fw::Window*>(w);
            ran = true;
            if (window)
                whileUp(*window);
            else
                ADD_FAILURE() << "not a window of the program";
            if (QPointer<QWidget> alive(w); alive && alive->isVisible()) {
                if (auto* button = w->findChild<QPushButton*>(QStringLiteral("btnOk")))
                    button->click();
                else
                    w->hide();
            }
        });
        show();
        EXPECT_TRUE(ran);
    }

    WaitWatchdog watchdog;
};

struct OverCase
{
    const char* name;
    // Where the schedule window's frame goes on the screen, from the screen's available area
    // and the frame's size.
    std::function<QPoint(const QRect& area, const QSize& frame)> place;
};

void PrintTo(const OverCase& c, std::ostream* os)
{
    *os << c.name;
}

class AboutOverPreferencesTest : public WindowScreensTest,
                                 public ::testing::WithParamInterface<OverCase>
{
};

// About opened over the schedule window is centred over it, on its screen, and wholly inside
// that screen's available area: on each screen in turn.
TEST_P(AboutOverPreferencesTest, AboutIsCentredOverItsParentOnTheParentsScreen)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(nameOf(screen));
        const QRect area = screen->availableGeometry();
        PrefsWindow& prefs = window();
        prefs.Show();
        PrefsWindow& parent = preferencesAt(GetParam().place(area, prefs.frameGeometry().size()));
        ASSERT_EQ(parent.screen(), screen);
        withModal([] { fw::Window::Instance<AboutWindow>().ShowModal(); },
                  [&](fw::Window& about) {
                      const QRect frame = PlacedFrame(about);
                      EXPECT_EQ(about.screen(), screen) << nameOf(about.screen());
                      EXPECT_TRUE(area.contains(frame)) << text(frame) << " on " << text(area);
                      // Centred over its parent, as far as the screen's edge allows.
                      const QRect over = parent.frameGeometry();
                      if (area.contains(over)) {
                          EXPECT_LE((frame.center() - over.center()).manhattanLength(), 2)
                              << text(frame) << " over " << text(over);
                      } else {
                          EXPECT_EQ(frame.right(), area.right());
                          EXPECT_LE(qAbs(frame.center().y() - over.center().y()), 1);
                      }
                  });
        parent.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AboutOverPreferencesTest,
    ::testing::Values(OverCase{"ParentInTheMiddle",
                               [](const QRect& area, const QSize& frame) {
                                   return area.center() -
                                          QPoint(frame.width() / 2, frame.height() / 2);
                               }},
                      // Half of the parent hangs over the screen's right edge, where the next
                      // screen may be: About still lies wholly on the parent's screen.
                      OverCase{"ParentHalfOverTheRightEdge",
                               [](const QRect& area, const QSize& frame) {
                                   return QPoint(area.right() + 1 - frame.width() / 2 - 20,
                                                 area.top() + (area.height() - frame.height()) / 2);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// A window with nothing to be placed by opens centred on the primary screen, whatever screen
// the program's other windows are on.
TEST_F(WindowScreensTest, AWindowWithNoParentOpensCentredOnThePrimaryScreen)
{
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    const auto centredOnThePrimary = [&](const fw::Window& w) {
        return (PlacedFrame(w).center() - primary.center()).manhattanLength() <= 2;
    };
    PrefsWindow& prefs = window();
    prefs.Show();
    EXPECT_TRUE(centredOnThePrimary(prefs)) << text(PlacedFrame(prefs)) << " on " << text(primary);
    const QRect last = QGuiApplication::screens().constLast()->availableGeometry();
    preferencesAt(last.topLeft() + QPoint(40, 40));
    withModal([] { Globals::ErrorMsg(QStringLiteral("Vellomar could not shut down.")); },
              [&](fw::Window& message) {
                  EXPECT_TRUE(centredOnThePrimary(message)) << text(PlacedFrame(message));
              });
}

// A message opened while the question is up lies clear of it, wholly on the question's screen:
// on each screen in turn.
TEST_F(WindowScreensTest, AMessageOverTheQuestionLiesClearOfItOnItsScreen)
{
    writeSettings("AskWhenManual=True\nAutoClose=True\nAutoCloseMin=0\nAutoCloseSec=20\n");
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(nameOf(screen));
        const QRect area = screen->availableGeometry();
        bool checked = false;
        runInEventLoop([&] {
            QTimer::singleShot(0, [&] {
                QPointer<ShutDownWindow> question = fw::Window::Find<ShutDownWindow>();
                ASSERT_NE(question, nullptr);
                question->move(area.center() - QPoint(question->frameGeometry().width() / 2, 0));
                ASSERT_TRUE(QTest::qWaitFor([&] { return question->screen() == screen; }));
                withModal([] { Globals::ErrorBox(QStringLiteral("Something went wrong.")); },
                          [&](fw::Window& box) {
                              const QRect frame = box.frameGeometry();
                              EXPECT_EQ(box.screen(), screen) << nameOf(box.screen());
                              EXPECT_TRUE(area.contains(frame))
                                  << text(frame) << " on " << text(area);
                              EXPECT_FALSE(frame.intersects(question->frameGeometry()));
                              checked = true;
                          });
                if (question && !question->isClosed())
                    question->btnCancel()->click();
            });
            Globals::HandlePower(PowerAction::ShutDown, true);
        });
        EXPECT_TRUE(checked);
        EXPECT_TRUE(platform.scripts.isEmpty());
    }
}

} // namespace
