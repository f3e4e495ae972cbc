#include "framework/Window.h"
#include "framework/EventWait.h"
#include "framework/Timer.h"
#include "support/PlacedFrame.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ProbeWindow : public fw::Window
{
public:
    ProbeWindow() : Window({200, 100, Window::MovableModal, Window::MainScreen})
    {
        ++built;
        btnOk = addControl(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("btnOk"));
        QObject::connect(btnOk, &QPushButton::clicked, this, [this] {
            Close();
            // The window must survive its own close until this handler has returned.
            btnOk->setText(QStringLiteral("closed"));
            ++handlerFinished;
        });
    }
    ~ProbeWindow() override { ++destroyed; }

    static void resetCounts() { built = opened = closed = destroyed = handlerFinished = 0; }

    QPushButton* btnOk;
    static inline int built = 0;
    static inline int opened = 0;
    static inline int closed = 0;
    static inline int destroyed = 0;
    static inline int handlerFinished = 0;
    static inline ProbeWindow* seenInOpen = nullptr;
    std::function<bool(const QString&)> onKey;

protected:
    void Event_Open() override
    {
        ++opened;
        seenInOpen = &Window::Instance<ProbeWindow>();
    }
    void Event_Close() override { ++closed; }
    bool Event_KeyDown(const QString& key) override { return onKey ? onKey(key) : false; }
};

class OtherWindow : public fw::Window
{
public:
    OtherWindow() : Window({150, 80, Window::Sheet, Window::MainScreen}) {}
};

// A floating window: a question the program waits on.
class QuestionWindow : public fw::Window
{
public:
    QuestionWindow() : Window({150, 80, Window::GlobalFloating, Window::MainScreen}) {}
};

// A document window, as the schedule window is, with a button that counts its pushes.
class CounterWindow : public fw::Window
{
public:
    CounterWindow() : Window({200, 100, Window::Document, Window::MainScreen})
    {
        button =
            addControl(new QPushButton(QStringLiteral("Count"), this), QStringLiteral("button"));
        button->setGeometry(10, 10, 80, 20);
        QObject::connect(button, &QPushButton::clicked, this, [this] { ++pushes; });
    }
    QPushButton* button;
    int pushes = 0;
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ProbeWindow::resetCounts(); }
};

} // namespace

TEST_F(WindowTest, OneSharedInstanceFoundFromInsideItsOpenEvent)
{
    EXPECT_EQ(fw::Window::Find<ProbeWindow>(), nullptr);
    ProbeWindow& a = fw::Window::Instance<ProbeWindow>();
    ProbeWindow& b = fw::Window::Instance<ProbeWindow>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(ProbeWindow::seenInOpen, &a);
    EXPECT_EQ(ProbeWindow::built, 1);
    EXPECT_EQ(ProbeWindow::opened, 1);
    EXPECT_NE(static_cast<void*>(&fw::Window::Instance<OtherWindow>()), static_cast<void*>(&a));
}

TEST_F(WindowTest, CloseForgetsTheInstanceAndTheNextUseBuildsANewOne)
{
    QPointer<ProbeWindow> first = &fw::Window::Instance<ProbeWindow>();
    first->Close();
    EXPECT_EQ(ProbeWindow::closed, 1);
    EXPECT_EQ(fw::Window::Find<ProbeWindow>(), nullptr);
    flushDeletes();
    EXPECT_TRUE(first.isNull());

    fw::Window::Instance<ProbeWindow>();
    EXPECT_EQ(ProbeWindow::built, 2);
    EXPECT_EQ(ProbeWindow::opened, 2);
}

TEST_F(WindowTest, ShowModalReturnsWhenHiddenAndTheWindowStays)
{
    ProbeWindow& w = fw::Window::Instance<ProbeWindow>();
    QTimer::singleShot(20, &w, [&w] {
        EXPECT_TRUE(w.Visible());
        EXPECT_EQ(QApplication::activeModalWidget(), &w);
        w.Hide();
    });
    w.ShowModal();
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(fw::Window::Find<ProbeWindow>(), &w);
}

TEST_F(WindowTest, CloseFromTheWindowsOwnButtonEndsShowModalSafely)
{
    QPointer<ProbeWindow> w = &fw::Window::Instance<ProbeWindow>();
    QTimer::singleShot(20, [w] { QTest::mouseClick(w->btnOk, Qt::LeftButton); });
    w->ShowModal();
    EXPECT_EQ(ProbeWindow::handlerFinished, 1);
    EXPECT_EQ(ProbeWindow::closed, 1);
    EXPECT_EQ(fw::Window::Find<ProbeWindow>(), nullptr);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(ProbeWindow::destroyed, 1);
}

TEST_F(WindowTest, AShowingThatEndsUnderANewerOneReturnsAtOnce)
{
    ProbeWindow& outer = fw::Window::Instance<ProbeWindow>();
    OtherWindow& inner = fw::Window::Instance<OtherWindow>();
    QStringList order;
    QTimer::singleShot(10, [&] {
        // A handler running inside the inner showing hides the outer window, as the dispatcher
        // does after an action carried out under the about box.
        QTimer::singleShot(10, [&] { outer.Hide(); });
        // Should the outer caller wait for the inner window, it is hidden after a while, so
        // that the test fails instead of hanging.
        QTimer::singleShot(10000, &inner, [&] {
            if (inner.Visible()) {
                order << "inner hidden by the watchdog";
                inner.Hide();
            }
        });
        inner.ShowModal();
        order << "inner returned";
    });
    outer.ShowModal();
    order << "outer returned";
    // The outer caller did not wait for the inner window, which stays up and modal.
    EXPECT_EQ(order, QStringList({"inner returned", "outer returned"}));
    EXPECT_FALSE(outer.Visible());
    EXPECT_TRUE(inner.Visible());
    EXPECT_EQ(fw::Window::ActiveModal(), &inner);
    EXPECT_EQ(QApplication::activeModalWidget(), &inner);
    inner.Close();
    EXPECT_EQ(fw::Window::ActiveModal(), nullptr);
}

// A question's caller needs its answer: an older window closed meanwhile does not take the
// question's showing with it, and the question takes input over a window opened after it.
TEST_F(WindowTest, AQuestionsShowingIsNeverHandedBack)
{
    ProbeWindow& older = fw::Window::Instance<ProbeWindow>();
    QuestionWindow& question = fw::Window::Instance<QuestionWindow>();
    OtherWindow& newer = fw::Window::Instance<OtherWindow>();
    QStringList order;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                EXPECT_EQ(fw::Window::ActiveModal(), &newer);
                EXPECT_FALSE(question.IsBlocked());
                EXPECT_TRUE(older.IsBlocked());
                older.Hide();
                newer.Hide();
                QTimer::singleShot(0, [&] {
                    order << "question still up";
                    EXPECT_TRUE(question.Visible());
                    question.Hide();
                });
            });
            newer.ShowModal();
            order << "newer returned";
        });
        question.ShowModal();
        order << "question returned";
    });
    older.ShowModal();
    order << "older returned";
    EXPECT_EQ(order, QStringList({"newer returned", "question still up", "question returned",
                                  "older returned"}));
}

TEST_F(WindowTest, TimersKeepFiringDuringShowModal)
{
    ProbeWindow& w = fw::Window::Instance<ProbeWindow>();
    fw::Timer timer;
    int ticks = 0;
    QObject::connect(&timer, &fw::Timer::action, [&] {
        if (++ticks == 5)
            w.Hide();
    });
    timer.SetPeriod(10);
    timer.SetMode(fw::Timer::Multiple);
    w.ShowModal();
    EXPECT_EQ(ticks, 5);
}

TEST_F(WindowTest, ShowModalAgainOnAnOpenWindowNestsAndBothReturn)
{
    ProbeWindow& w = fw::Window::Instance<ProbeWindow>();
    int returned = 0;
    QTimer::singleShot(10, [&] {
        QTimer::singleShot(10, [&] { w.Close(); });
        w.ShowModal();
        ++returned;
    });
    w.ShowModal();
    ++returned;
    EXPECT_EQ(returned, 2);
}

TEST_F(WindowTest, KeyDownGetsTheLetterAndTheCommandKey)
{
    ProbeWindow& w = fw::Window::Instance<ProbeWindow>();
    QString seen;
    bool command = false;
    w.onKey = [&](const QString& key) {
        seen = key;
        command = fw::Keyboard::CommandKey();
        return true;
    };
    QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(seen, "W");
    EXPECT_TRUE(command);
    QTest::keyClick(&w, Qt::Key_M);
    EXPECT_EQ(seen, "M");
    EXPECT_FALSE(command);
}

TEST_F(WindowTest, ControlWalkInCreationOrder)
{
    ProbeWindow& w = fw::Window::Instance<ProbeWindow>();
    ASSERT_EQ(w.ControlCount(), 1);
    EXPECT_EQ(w.Control(0), w.btnOk);
    EXPECT_EQ(w.Control(1), nullptr);
    EXPECT_EQ(w.control<QPushButton>("btnOk"), w.btnOk);
    EXPECT_EQ(w.control<QPushButton>("missing"), nullptr);
}

TEST_F(WindowTest, ShowModalBlocksInputToTheProgramsWindowsButKeepsThemWorking)
{
    CounterWindow& behind = fw::Window::Instance<CounterWindow>();
    behind.Show();
    QString keySeen;
    // Stands for the tray icon, a top-level of the program that must stay usable.
    QWidget tray;
    auto* icon = new QPushButton(QStringLiteral("icon"), &tray);
    tray.show();
    int iconClicks = 0;
    QObject::connect(icon, &QPushButton::clicked, [&] { ++iconClicks; });

    ProbeWindow& modal = fw::Window::Instance<ProbeWindow>();
    modal.onKey = [&](const QString& key) {
        keySeen = key;
        return true;
    };
    QTimer::singleShot(20, [&] {
        EXPECT_TRUE(behind.isEnabled());
        EXPECT_TRUE(behind.button->isEnabled());
        EXPECT_TRUE(behind.IsBlocked());
        EXPECT_FALSE(modal.IsBlocked());
        clickThroughWindow(behind.button);
        QTest::keyClick(behind.button, Qt::Key_Space);
        EXPECT_EQ(behind.pushes, 0);
        // The window's own code still reaches its button.
        fw::Push(behind.button);
        EXPECT_EQ(behind.pushes, 1);
        clickThroughWindow(icon);
        EXPECT_EQ(iconClicks, 1);
        QTest::keyClick(&modal, Qt::Key_M);
        EXPECT_EQ(keySeen, "M");
        modal.Hide();
    });
    modal.ShowModal();
    EXPECT_FALSE(behind.IsBlocked());
    clickThroughWindow(behind.button);
    EXPECT_TRUE(QTest::qWaitFor([&] { return behind.pushes == 2; }, 5000));
    EXPECT_EQ(iconClicks, 1);
}

TEST_F(WindowTest, TheNewestModalWindowIsOnTopFocusedAndTakesInput)
{
    // A dialog-like window first, then a document window over it, as the schedule window
    // opened from the tray over the about box.
    ProbeWindow& older = fw::Window::Instance<ProbeWindow>();
    CounterWindow& newer = fw::Window::Instance<CounterWindow>();
    bool checked = false;
    QTimer::singleShot(10, [&] {
        QTimer::singleShot(10, [&] {
            checked = true;
            EXPECT_EQ(fw::Window::ActiveModal(), &newer);
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeWindow() == &newer; }, 5000));
            // Nothing of the program may cover it, a dialog kept over its group included.
            EXPECT_TRUE(newer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_TRUE(older.IsBlocked());
            EXPECT_TRUE(older.btnOk->isEnabled());
            clickThroughWindow(older.btnOk);
            EXPECT_EQ(ProbeWindow::handlerFinished, 0);
            clickThroughWindow(newer.button);
            EXPECT_TRUE(QTest::qWaitFor([&] { return newer.pushes == 1; }, 5000));
            newer.Hide();
        });
        newer.ShowModal();
        // The older one takes over again, focused and usable.
        EXPECT_EQ(fw::Window::ActiveModal(), &older);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &older; }, 5000));
        clickThroughWindow(older.btnOk);
    });
    older.ShowModal();
    EXPECT_TRUE(checked);
    EXPECT_EQ(ProbeWindow::handlerFinished, 1);

    // Shown with nothing of the program under it, the document window keeps its place among
    // the other programs' windows.
    QTimer::singleShot(10, [&] { newer.Hide(); });
    newer.ShowModal();
    EXPECT_FALSE(newer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WindowTest, PushRunsTheHandlerWhateverTheButtonsState)
{
    CounterWindow& w = fw::Window::Instance<CounterWindow>();
    w.button->setEnabled(false);
    fw::Push(w.button);
    w.button->setEnabled(true);
    w.button->hide();
    fw::Push(w.button);
    EXPECT_EQ(w.pushes, 2);
    fw::Push(nullptr);
}

TEST_F(WindowTest, MenuBarStandsAboveTheContentWhichKeepsItsSizeAndPlaces)
{
    ProbeWindow& w = fw::Window::Instance<ProbeWindow>();
    w.btnOk->setGeometry(20, 60, 80, 20);
    auto* bar = new QMenuBar;
    bar->setNativeMenuBar(false); // as on a desktop without a global menu bar
    bar->addMenu(QStringLiteral("&File"));
    w.SetMenuBar(bar);
    const int h = bar->height();
    ASSERT_GT(h, 0);
    EXPECT_EQ(bar->parentWidget(), &w);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 200, h));
    EXPECT_EQ(w.size(), QSize(200, 100 + h));
    EXPECT_EQ(w.btnOk->geometry(), QRect(20, 60 + h, 80, 20));
    EXPECT_EQ(w.ContentOrigin(), QPoint(0, h));
    w.SetMenuBar(bar); // once only
    EXPECT_EQ(w.size(), QSize(200, 100 + h));
}

namespace {

enum class QuestionAt { Centre, NearTheTop, BelowTheCentre };

struct PlaceCase
{
    const char* name;
    QuestionAt questionAt;
    int boxHeight; // 0: too tall to clear the question on either side
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlaceOverAQuestionTest : public WindowTest, public ::testing::WithParamInterface<PlaceCase>
{
};

} // namespace

// A box opened while a question is up lies clear of it, below or else above, wholly on the
// screen; one too tall for either stands at the screen's edge where it covers the least of it.
TEST_P(PlaceOverAQuestionTest, TheBoxLiesClearOfTheQuestionOnTheScreen)
{
    QuestionWindow& question = fw::Window::Instance<QuestionWindow>();
    ProbeWindow& box = fw::Window::Instance<ProbeWindow>();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    box.setFixedSize(200, GetParam().boxHeight ? GetParam().boxHeight : area.height() - 150);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        if (GetParam().questionAt == QuestionAt::NearTheTop)
            question.move(question.x(), area.top() + 100);
        else if (GetParam().questionAt == QuestionAt::BelowTheCentre)
            question.move(question.x(), area.center().y() + 60);
        QTimer::singleShot(0, [&] {
            const QRect q = question.frameGeometry();
            const QRect b = PlacedFrame(box);
            EXPECT_TRUE(area.contains(b));
            if (GetParam().boxHeight) {
                EXPECT_FALSE(b.intersects(q));
                if (GetParam().questionAt == QuestionAt::Centre)
                    EXPECT_GT(b.top(), q.bottom());
                else
                    EXPECT_LT(b.bottom(), q.top());
            } else {
                // Its top would cover all of the question; its bottom leaves some of it seen.
                EXPECT_EQ(b.bottom(), area.bottom());
                EXPECT_LT(b.intersected(q).height(), q.height());
            }
            checked = true;
            box.Hide();
            question.Hide();
        });
        box.ShowModal();
    });
    question.ShowModal();
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaceOverAQuestionTest,
    ::testing::Values(PlaceCase{"Below", QuestionAt::Centre, 100},
                      PlaceCase{"AboveWhereBelowHasNoRoom", QuestionAt::BelowTheCentre, 300},
                      PlaceCase{"TooTallForEitherSide", QuestionAt::NearTheTop, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Where no question is up, a box is centred on the screen; the schedule window's kind is centred
// also over a question.
TEST_F(WindowTest, WindowsAreCentredWhereTheyNeedNotClearAQuestion)
{
    // The frame is centred: the window with the frame a window manager would add at its place.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const auto nearCentre = [&](const QWidget& w) {
        return (PlacedFrame(w).center() - centre).manhattanLength() <= 2;
    };
    ProbeWindow& box = fw::Window::Instance<ProbeWindow>();
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(nearCentre(box))
            << box.geometry().center().x() << "," << box.geometry().center().y();
        box.Close();
    });
    box.ShowModal();

    QuestionWindow& question = fw::Window::Instance<QuestionWindow>();
    CounterWindow& document = fw::Window::Instance<CounterWindow>();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(nearCentre(document));
            checked = true;
            document.Hide();
            question.Hide();
        });
        document.ShowModal();
    });
    question.ShowModal();
    EXPECT_TRUE(checked);
}

namespace {

// Runs steps from the innermost event loop running then, so that each wait begins inside the
// one before; steps still pending when it goes are dropped, so none outlives the waits it names.
class Steps : public QObject
{
public:
    void later(std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); }
};

} // namespace

// A window's showing ends when it closes, and its loop returns only once the code that closed it
// is done: here that code shows a message first. A window made meanwhile at the closed one's
// address, ending its own waits, leaves the message's showing alone.
TEST(EventWaitTest, AnEndedWaitIsNotEndedAgainThroughItsOwnersAddress)
{
    QObject owner;
    const QObject* address = &owner;
    fw::EventWait closed(fw::EventWait::Yielding, address);
    fw::EventWait message(fw::EventWait::Yielding);
    QStringList order;
    Steps steps;
    steps.later([&] {
        closed.End();
        steps.later([&] {
            fw::EventWait::EndAll(address);
            steps.later([&] {
                order << "message still waiting";
                message.End();
            });
        });
        message.Run();
        order << "message returned";
    });
    closed.Run();
    order << "closed returned";
    EXPECT_EQ(order, QStringList({"message still waiting", "message returned", "closed returned"}));
}

// An older showing ended under a question cannot return before the question's answer, so the
// showing opened over the question keeps waiting for its own window.
TEST(EventWaitTest, AHandBackStopsAtAHoldingWait)
{
    fw::EventWait older(fw::EventWait::Yielding);
    fw::EventWait question(fw::EventWait::Holding);
    fw::EventWait newer(fw::EventWait::Yielding);
    QStringList order;
    Steps steps;
    steps.later([&] {
        steps.later([&] {
            steps.later([&] {
                older.End();
                steps.later([&] {
                    order << "newer still waiting";
                    newer.End();
                });
            });
            newer.Run();
            order << "newer returned";
            steps.later([&] { question.End(); });
        });
        question.Run();
        order << "question returned";
    });
    older.Run();
    order << "older returned";
    EXPECT_EQ(order, QStringList({"newer still waiting", "newer returned", "question returned",
                                  "older returned"}));
}
