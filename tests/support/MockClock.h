#pragma once

#include "framework/Clock.h"

// A clock that stands still until the test moves it. Installs itself for its lifetime.
class MockClock : public fw::Clock
{
public:
    explicit MockClock(const QDateTime& start = QDateTime(QDate(2026, 3, 2), QTime(9, 30)))
        : m_now(start)
    {
        fw::Clock::setInstance(this);
    }
    ~MockClock() override { fw::Clock::setInstance(nullptr); }

    void set(const QDateTime& t) { m_now = t; }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }
    void advanceSeconds(qint64 s) { m_now = m_now.addSecs(s); }
    QDateTime current() const { return m_now; }

protected:
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};
