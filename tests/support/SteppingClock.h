#pragma once

#include "support/MockClock.h"

// A test clock that moves on by a millisecond with every reading, as a busy tick would see it:
// the first reading after it is set gives the time set, each later one a millisecond more.
class SteppingClock : public MockClock
{
public:
    using MockClock::MockClock;

    void set(const QDateTime& t)
    {
        m_readings = 0;
        MockClock::set(t);
    }
    // What the next reading gives.
    QDateTime current() const { return MockClock::now().addMSecs(m_readings); }

protected:
    QDateTime now() const override { return MockClock::now().addMSecs(m_readings++); }

private:
    mutable qint64 m_readings = 0;
};
