/*
 * Tests fw::Timer through its action signal and real waits on the event loop: it fires only in
 * Multiple mode while enabled, each firing comes at least one period after the last, Reset and a
 * new period replace a wait already running, and a handler may turn it off from inside its own
 * firing. Each test connects a lambda that counts or timestamps firings and polls with QTest
 * waits, so periods are checked as lower bounds against generous timeouts.
 */
#include "framework/Timer.h"

#include <QElapsedTimer>
#include <QtTest>

#include <gtest/gtest.h>

using fw::Timer;

TEST(TimerTest, OffTimerNeverFires)
{
    Timer t;
    int fired = 0;
    QObject::connect(&t, &Timer::action, [&] { ++fired; });
    t.SetPeriod(5);
    // Until the mode is Multiple the timer stays silent, though 80 ms spans sixteen 5 ms periods.
    EXPECT_FALSE(QTest::qWaitFor([&] { return fired > 0; }, 80));
    t.SetMode(Timer::Multiple);
    t.SetMode(Timer::Off);
    EXPECT_FALSE(QTest::qWaitFor([&] { return fired > 0; }, 80));
}

TEST(TimerTest, RepeatsAndNeverFiresBeforeItsPeriod)
{
    Timer t;
    QElapsedTimer clock;
    QList<qint64> at;
    QObject::connect(&t, &Timer::action, [&](Timer* sender) {
        EXPECT_EQ(sender, &t);
        at << clock.elapsed();
    });
    t.SetPeriod(40);
    clock.start();
    t.SetMode(Timer::Multiple);
    ASSERT_TRUE(QTest::qWaitFor([&] { return at.size() >= 5; }, 5000));
    // Starting at zero, when the clock started just before SetMode, holds the first firing to a
    // full 40 ms too.
    qint64 previous = 0;
    for (qint64 ms : at) {
        EXPECT_GE(ms - previous, 40);
        previous = ms;
    }
}

TEST(TimerTest, ResetRestartsTheCount)
{
    // Reset 120 ms into a 200 ms count, the timer next fires a whole period after the reset; had
    // it kept its count, it would fire 80 ms after. A busy machine may overrun the 120 ms so that
    // the timer fires before the reset: that try shows nothing, and is made again.
    constexpr int period = 200;
    for (int attempt = 0; attempt < 10; ++attempt) {
        Timer t;
        QElapsedTimer clock;
        qint64 firedAt = -1;
        QObject::connect(&t, &Timer::action, [&] {
            if (firedAt < 0)
                firedAt = clock.elapsed();
        });
        t.SetPeriod(period);
        clock.start();
        t.SetMode(Timer::Multiple);
        QTest::qWait(120);
        if (firedAt >= 0)
            continue;
        const qint64 resetAt = clock.elapsed();
        t.Reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return firedAt >= 0; }, 5000));
        EXPECT_GE(firedAt, resetAt + period);
        return;
    }
    FAIL() << "the timer fired before the reset in every try";
}

TEST(TimerTest, NewPeriodTakesEffectAndTheHandlerCanStopIt)
{
    Timer t;
    int fired = 0;
    QObject::connect(&t, &Timer::action, [&](Timer* sender) {
        if (++fired == 3)
            sender->SetMode(Timer::Off);
    });
    // Three firings within 5000 ms under a 60000 ms period show that SetPeriod(10) replaces the
    // running period.
    t.SetPeriod(60000);
    t.SetMode(Timer::Multiple);
    t.SetPeriod(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 3; }, 5000));
    // Ten 10 ms periods pass without a fourth firing once the handler turns the timer off.
    EXPECT_FALSE(QTest::qWaitFor([&] { return fired > 3; }, 100));
    EXPECT_EQ(t.Mode(), Timer::Off);
}

TEST(TimerTest, DisabledTimerDoesNotFire)
{
    Timer t;
    int fired = 0;
    QObject::connect(&t, &Timer::action, [&] { ++fired; });
    t.SetPeriod(5);
    t.SetMode(Timer::Multiple);
    t.SetEnabled(false);
    EXPECT_FALSE(QTest::qWaitFor([&] { return fired > 0; }, 80));
    // Re-enabling alone, with no new SetMode call, brings firing back.
    t.SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 2000));
}
