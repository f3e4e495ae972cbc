#pragma once

// Helpers for tests of code that waits in a modal window.
//
//   onNextModal([](QWidget* w) { ...inspect, then click a button... });
//   Globals::ErrorBox("text");   // returns once the callback has closed the window
//
// The callback runs from the event loop as soon as a modal window other than `notThis` is up.
// When none comes up within the timeout the test fails and every event loop is ended, so a
// broken test fails instead of hanging.

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// The pollers still waiting for a modal window. Each test case drops its own when it ends
// (TestMain), so a poller whose window never came cannot act on the next case's window.
inline QList<QPointer<QTimer>>& pendingModalPollers()
{
    static QList<QPointer<QTimer>> pollers;
    return pollers;
}

inline void dropPendingModalPollers()
{
    for (const QPointer<QTimer>& poll : std::as_const(pendingModalPollers()))
        delete poll.data();
    pendingModalPollers().clear();
}

inline void onNextModal(std::function<void(QWidget*)> act, QWidget* notThis = nullptr,
                        int timeoutMs = 5000)
{
    auto* poll = new QTimer();
    pendingModalPollers().append(poll);
    poll->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QPointer<QWidget> skip(notThis);
    QObject::connect(poll, &QTimer::timeout, [poll, act, waited, skip, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != skip.data() && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
            return;
        }
        *waited += poll->interval();
        if (*waited > timeoutMs) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal window came up";
            QCoreApplication::exit(99);
        }
    });
    poll->start();
}

// Runs f on the application's event loop and returns the loop's exit code: whatever f quit
// with (fw::Application::Quit(0) gives 0), or kNotQuit when f returned without quitting.
inline constexpr int kNotQuit = 77;
inline int runInEventLoop(std::function<void()> f)
{
    QTimer::singleShot(0, [f] {
        f();
        QTimer::singleShot(0, [] { QCoreApplication::exit(kNotQuit); });
    });
    return QCoreApplication::exec();
}
