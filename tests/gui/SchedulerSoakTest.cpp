// A simulated year of the scheduler on the test clock, one month per case so the cases run side
// by side: ticks as its timer brings them, each up to a second early or late, a clock that moves
// on while the tick works, and confirmations that stay up for several minutes. Every minute is
// checked against an independent reading of the schedule: each due minute fires at most once,
// with the entry that takes precedence, and none is skipped while no confirmation is up.

#include "gui/PrefsWindowFixture.h"

#include <QMap>
#include <QSet>

#include <cstdio>
#include <random>

namespace {

// Moves on a millisecond at every reading, as a busy tick would see it.
class SteppingClock : public MockClock
{
public:
    using MockClock::MockClock;

protected:
    QDateTime now() const override
    {
        m_step += 1;
        return MockClock::now().addMSecs(m_step);
    }

public:
    void set(const QDateTime& t)
    {
        m_step = 0;
        MockClock::set(t);
    }
    QDateTime current() const { return MockClock::now().addMSecs(m_step); }

private:
    mutable qint64 m_step = 0;
};

struct Entry
{
    const char* word;
    int action; // 2 sleep or 3 log off: the program keeps running
    const char* time;
};

// Collisions on purpose: every day beats Sunday, weekdays beat Monday, the one date (a
// Saturday) beats Saturday; and entries at the turn of the day.
const Entry kEntries[] = {
    {"Everyday", 2, "2200"}, {"Weekdays", 3, "0800"}, {"Weekends", 2, "0930"}, {"On", 3, "1200"},
    {"Sun", 3, "2200"},      {"Mon", 2, "0800"},      {"Tue", 3, "2359"},      {"Wed", 2, "0000"},
    {"Fri", 3, "1337"},      {"Sat", 2, "1200"},
};
const QDate kOnDate(2027, 6, 12); // a Saturday

qint64 minuteOf(const QDateTime& t)
{
    return t.toMSecsSinceEpoch() / 60000;
}

// The action the schedule says for this minute, or 0 when nothing is due.
int expectedAction(const QDateTime& minute)
{
    const int dow = minute.date().dayOfWeek() % 7 + 1; // 1 Sunday .. 7 Saturday
    const QString hhmm = minute.toString(QStringLiteral("HHmm"));
    for (const Entry& e : kEntries) {
        const QString word = QString::fromLatin1(e.word);
        bool date = true;
        if (word == "Weekdays")
            date = dow >= 2 && dow <= 6;
        else if (word == "Weekends")
            date = dow == 1 || dow == 7;
        else if (word == "On")
            date = minute.date() == kOnDate;
        else if (word != "Everyday") {
            static const QStringList days = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
            date = days.indexOf(word) + 1 == dow;
        }
        if (date && hhmm == QLatin1String(e.time))
            return e.action;
    }
    return 0;
}

class SchedulerSoakTest : public PrefsWindowFixture, public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(SchedulerSoakTest, AMonthOfMinutesUnderJitterAndConfirmations)
{
    const int month = GetParam();
    QByteArray settings = "Confirm=False\nAskWhenManual=False\nOnDay=12\nOnMonth=6\nOnYear=2027\n";
    for (const Entry& e : kEntries)
        settings += QByteArray(e.word) + "=True\n" + e.word +
                    "Action=" + QByteArray::number(e.action) + "\n" + e.word + "Time=" + e.time +
                    "\n";
    writeSettings(settings);

    // The scheduler starts half a minute before the month, whose minutes are then checked.
    const QDateTime monthStart(QDate(2027, month, 1), QTime(0, 0));
    const QDateTime monthEnd = monthStart.addMonths(1);
    const QDateTime start = monthStart.addSecs(-30);
    const QDateTime end = monthEnd.addSecs(90);
    const int days = int(monthStart.daysTo(monthEnd));
    SteppingClock steps(start);
    PrefsWindow& w = window();
    w.Timer1()->SetEnabled(false); // the simulation brings the ticks
    QCoreApplication::processEvents();

    std::mt19937 rng(1214 + month);
    std::uniform_int_distribution<int> jitter(-1000, 1000);
    std::uniform_int_distribution<int> confirmationLength(2, 12);
    std::uniform_int_distribution<int> minutesUntilConfirmation(30, 24 * 60);

    // Confirmations open at second 20 of a minute and close at second 30 of a later one; every
    // other one is placed over a due minute, which it must skip.
    QSet<qint64> underConfirmation;
    QDateTime confirmationFrom, confirmationTo;
    int confirmations = 0;
    auto nextConfirmation = [&](const QDateTime& after) {
        const int length = confirmationLength(rng);
        QDateTime opens = after.addSecs(60LL * minutesUntilConfirmation(rng));
        if (confirmations % 2 == 0) {
            QDateTime due(opens.date(), QTime(opens.time().hour(), opens.time().minute()));
            while (expectedAction(due) == 0)
                due = due.addSecs(60);
            opens = due.addSecs(-60LL * std::uniform_int_distribution<int>(1, length)(rng));
        }
        confirmationFrom =
            QDateTime(opens.date(), QTime(opens.time().hour(), opens.time().minute(), 20));
        confirmationTo = confirmationFrom.addSecs(60LL * length + 10);
    };
    nextConfirmation(start);

    qint64 ticks = 0;
    QDateTime armed = start;
    while (true) {
        const QDateTime at = armed.addMSecs(qMax(1, w.Timer1()->Period() + jitter(rng)));
        if (at >= end)
            break;
        if (at >= confirmationTo) {
            for (qint64 m = minuteOf(confirmationFrom); m <= minuteOf(confirmationTo); ++m)
                underConfirmation.insert(m);
            ++confirmations;
            nextConfirmation(confirmationTo);
        }
        steps.set(at);
        Globals::ShuttingDown = at >= confirmationFrom && at < confirmationTo;
        w.Timer1_Action(w.Timer1());
        QCoreApplication::processEvents(); // a realignment's catch-up tick
        ++ticks;
        armed = steps.current();
    }
    Globals::ShuttingDown = false;

    QMap<qint64, int> fired;
    int duplicates = 0;
    for (int i = 0; i < platform.scripts.size(); ++i) {
        const qint64 m = minuteOf(platform.scriptTimes[i]);
        duplicates += fired.contains(m);
        fired.insert(m, platform.scripts[i] == 170 ? 2 : 3);
    }

    int due = 0, firedDue = 0, skippedUnderConfirmation = 0, missed = 0, wrong = 0;
    for (qint64 m = minuteOf(monthStart); m < minuteOf(monthEnd); ++m) {
        const int expected = expectedAction(QDateTime::fromMSecsSinceEpoch(m * 60000));
        const bool wasFired = fired.contains(m);
        if (expected != 0)
            ++due;
        if (wasFired && fired.value(m) != expected) {
            ++wrong;
            ADD_FAILURE()
                << "minute "
                << QDateTime::fromMSecsSinceEpoch(m * 60000).toString(Qt::ISODate).toStdString()
                << " fired action " << fired.value(m) << ", expected " << expected;
        }
        if (expected != 0 && !wasFired) {
            if (underConfirmation.contains(m)) {
                ++skippedUnderConfirmation;
            } else {
                ++missed;
                ADD_FAILURE() << "due minute missed: "
                              << QDateTime::fromMSecsSinceEpoch(m * 60000)
                                     .toString(Qt::ISODate)
                                     .toStdString();
            }
        }
        if (wasFired && expected != 0)
            ++firedDue;
    }
    EXPECT_FALSE(fired.contains(minuteOf(start))) << "the start minute is never examined";
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(confirmations, days);
    EXPECT_GT(skippedUnderConfirmation, 0);

    std::printf(
        "soak of month %d: %d days, %lld ticks, %d due minutes, %d fired, %d skipped under %d "
        "confirmations, %d missed, %d fired twice, %d with the wrong entry\n",
        month, days, static_cast<long long>(ticks), due, firedDue, skippedUnderConfirmation,
        confirmations, missed, duplicates, wrong);
}

INSTANTIATE_TEST_SUITE_P(Year2027, SchedulerSoakTest, ::testing::Range(1, 13));
