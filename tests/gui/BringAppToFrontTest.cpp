// Bringing the program to the front: its own windows only, minimised ones restored, and the
// active modal window on top with the focus.

#include "kit/BringAppToFront.h"
#include "framework/Window.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The schedule window's kind: a document window.
class DocumentWindow : public fw::Window
{
public:
    DocumentWindow() : Window({300, 200, Window::Document, Window::MainScreen}) {}
};

// The about box's kind: a movable modal window.
class BoxWindow : public fw::Window
{
public:
    BoxWindow() : Window({200, 100, Window::MovableModal, Window::MainScreen}) {}
};

// Counts the activations each top-level gets.
class ActivationLog : public QObject
{
public:
    ActivationLog() { qApp->installEventFilter(this); }
    ~ActivationLog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            activated.append(watched);
        return false;
    }
    QList<QObject*> activated;
};

class BringAppToFrontTest : public ::testing::Test
{
protected:
    // Stands for the tray icon's own window, the last top-level to have the focus.
    void focusTray()
    {
        tray.setWindowTitle(QStringLiteral("tray"));
        tray.show();
        tray.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &tray; }, 5000));
    }

    QWidget tray;
};

TEST_F(BringAppToFrontTest, TheActiveModalWindowEndsOnTopWithTheFocusAndTheTrayIsLeftAlone)
{
    DocumentWindow& schedule = fw::Window::Instance<DocumentWindow>();
    BoxWindow& about = fw::Window::Instance<BoxWindow>();
    bool checked = false;
    QTimer::singleShot(10, [&] {
        QTimer::singleShot(10, [&] {
            // The schedule window, minimised from its title bar, under the about box.
            schedule.setWindowState(Qt::WindowMinimized);
            focusTray();
            EXPECT_EQ(fw::Window::ShownWindows(), QList<fw::Window*>({&schedule, &about}));

            ActivationLog log;
            kit::BringAppToFront();
            EXPECT_FALSE(schedule.isMinimized());
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeWindow() == &about; }, 5000));
            QTest::qWait(50); // let any further activation requests land
            EXPECT_EQ(QApplication::activeWindow(), &about);
            EXPECT_FALSE(log.activated.contains(&tray));
            EXPECT_FALSE(log.activated.contains(&schedule));
            checked = true;
            about.Close();
        });
        about.ShowModal();
        schedule.Hide();
    });
    schedule.ShowModal();
    EXPECT_TRUE(checked);
}

TEST_F(BringAppToFrontTest, AMinimisedWindowAloneIsRestoredAndFocused)
{
    DocumentWindow& schedule = fw::Window::Instance<DocumentWindow>();
    bool checked = false;
    QTimer::singleShot(10, [&] {
        schedule.setWindowState(Qt::WindowMinimized);
        focusTray();
        kit::BringAppToFront();
        EXPECT_FALSE(schedule.isMinimized());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == &schedule; }, 5000));
        checked = true;
        schedule.Hide();
    });
    schedule.ShowModal();
    EXPECT_TRUE(checked);
}

} // namespace
