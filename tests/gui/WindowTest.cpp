#include "framework/Window.h"
#include "framework/Timer.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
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
    OtherWindow() : Window({150, 80, Window::GlobalFloating, Window::MainScreen}) {}
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ProbeWindow::resetCounts(); }
    void TearDown() override
    {
        if (auto* w = fw::Window::Find<ProbeWindow>())
            w->Close();
        if (auto* w = fw::Window::Find<OtherWindow>())
            w->Close();
        flushDeletes();
    }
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

TEST_F(WindowTest, HidingAnOuterWindowFromInsideANestedShowModal)
{
    ProbeWindow& outer = fw::Window::Instance<ProbeWindow>();
    QStringList order;
    QTimer::singleShot(10, [&] {
        OtherWindow& inner = fw::Window::Instance<OtherWindow>();
        QTimer::singleShot(10, [&] {
            outer.Hide(); // a handler running inside the inner loop hides the outer window
            QTimer::singleShot(10, [&] { inner.Close(); });
        });
        inner.ShowModal();
        order << "inner returned";
    });
    outer.ShowModal();
    order << "outer returned";
    EXPECT_EQ(order, QStringList({"inner returned", "outer returned"}));
    EXPECT_FALSE(outer.Visible());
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

TEST_F(WindowTest, ShowModalBlocksTheProgramsWindowsButNotOtherTopLevels)
{
    OtherWindow& behind = fw::Window::Instance<OtherWindow>();
    behind.Show();
    // Stands for the tray icon, a top-level of the program that must stay usable.
    QWidget tray;
    auto* icon = new QPushButton(QStringLiteral("icon"), &tray);
    tray.show();
    int iconClicks = 0;
    QObject::connect(icon, &QPushButton::clicked, [&] { ++iconClicks; });

    ProbeWindow& modal = fw::Window::Instance<ProbeWindow>();
    QTimer::singleShot(20, [&] {
        EXPECT_FALSE(behind.isEnabled());
        // Through the window system, where modality blocks input.
        QTest::mouseClick(tray.windowHandle(), Qt::LeftButton, {}, icon->geometry().center());
        EXPECT_EQ(iconClicks, 1);
        modal.Hide();
    });
    modal.ShowModal();
    EXPECT_TRUE(behind.isEnabled());
    EXPECT_EQ(iconClicks, 1);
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
