#pragma once

// Answers every message window that comes up while it lives with "OK" and notes its text:
// those of the error boxes (Globals::ErrorBox) and those of the other messages
// (Globals::ErrorMsg), each in order.
//
//   MessageWatch watch;
//   ...code that may show messages...
//   EXPECT_EQ(watch.boxes, QStringList{"..."});

#include "core/NotifyBoxWindow.h"
#include "core/NotifyWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

class MessageWatch
{
public:
    MessageWatch()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* window = qobject_cast<NotifyWindow*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            (qobject_cast<NotifyBoxWindow*>(window) ? boxes : messages) << window->stMsg()->text();
            window->btnOk()->click();
        });
        m_poll.start(10);
    }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

    QStringList boxes;
    QStringList messages;

private:
    QTimer m_poll;
};
