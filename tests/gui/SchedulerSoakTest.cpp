// A simulated year of the scheduler on the test clock, in stretches of about a week so the cases
// run side by side and each stays short on a busy machine: ticks as its timer brings them, each up
// to a second early or late, a clock that moves on while the tick works, and confirmations that
// stay up for several minutes. Every minute is checked against an independent reading of the
// schedule: each due minute fires at most once, with the entry that takes precedence, and none is
// skipped while no confirmation is up.

#include "gui/PrefsWindowFixture.h"
#include "support/SteppingClock.h"

#include <QMap>
#include <QSet>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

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

// A stretch of the year: days 1-8, 9-16, 17-24 or 25 to the end of a month.
struct Stretch
{
    int month;
    int part;
};

constexpr int kPartsPerMonth = 4;

void PrintTo(const Stretch& s, std::ostream* os)
{
    *os << "month " << s.month << " part " << s.part;
}

class SchedulerSoakTest : public PrefsWindowFixture, public ::testing::WithParamInterface<Stretch>
{
};

std::string stretchName(const ::testing::TestParamInfo<Stretch>& info)
{
    return "Month" + std::to_string(info.param.month) + "Part" + std::to_string(info.param.part);
}

std::vector<Stretch> wholeYear()
{
    std::vector<Stretch> stretches;
    for (int month = 1; month <= 12; ++month)
        for (int part = 0; part < kPartsPerMonth; ++part)
            stretches.push_back({month, part});
    return stretches;
}

} // namespace

TEST_P(SchedulerSoakTest, MinutesUnderJitterAndConfirmations)
{
    const int month = GetParam().month;
    const int part = GetParam().part;
    QByteArray settings = "Confirm=False\nAskWhenManual=False\nOnDay=12\nOnMonth=6\nOnYear=2027\n";
    for (const Entry& e : kEntries)
        settings += QByteArray(e.word) + "=True\n" + e.word +
                    "Action=" + QByteArray::number(e.action) + "\n" + e.word + "Time=" + e.time +
                    "\n";
    writeSettings(settings);

    // The scheduler starts half a minute before the stretch, whose minutes are then checked.
    const QDate first(2027, month, 1);
    const QDateTime from(first.addDays(8 * part), QTime(0, 0));
    const QDateTime to(part + 1 < kPartsPerMonth ? first.addDays(8 * (part + 1))
                                                 : first.addMonths(1),
                       QTime(0, 0));
    const QDateTime start = from.addSecs(-30);
    const QDateTime end = to.addSecs(90);
    const int days = int(from.daysTo(to));
    SteppingClock steps(start);
    PrefsWindow& w = window();
    w.Timer1()->SetEnabled(false); // the simulation brings the ticks
    QCoreApplication::processEvents();

    std::mt19937 rng(1214 + 16 * month + part);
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

    auto noteConfirmation = [&] {
        for (qint64 m = minuteOf(confirmationFrom); m <= minuteOf(confirmationTo); ++m)
            underConfirmation.insert(m);
        ++confirmations;
    };

    qint64 ticks = 0;
    QDateTime armed = start;
    while (true) {
        const QDateTime at = armed.addMSecs(qMax(1, w.Timer1()->Period() + jitter(rng)));
        if (at >= end)
            break;
        if (at >= confirmationTo) {
            noteConfirmation();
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
    // One still up at the end of the stretch covers its last minutes too.
    if (confirmationFrom < end)
        noteConfirmation();

    QMap<qint64, int> fired;
    int duplicates = 0;
    for (int i = 0; i < platform.scripts.size(); ++i) {
        const qint64 m = minuteOf(platform.scriptTimes[i]);
        duplicates += fired.contains(m);
        fired.insert(m, platform.scripts[i] == 170 ? 2 : 3);
    }

    int due = 0, firedDue = 0, skippedUnderConfirmation = 0, missed = 0, wrong = 0;
    for (qint64 m = minuteOf(from); m < minuteOf(to); ++m) {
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

    std::printf("soak of month %d part %d: %d days, %lld ticks, %d due minutes, %d fired, %d "
                "skipped under %d "
                "confirmations, %d missed, %d fired twice, %d with the wrong entry\n",
                month, part, days, static_cast<long long>(ticks), due, firedDue,
                skippedUnderConfirmation, confirmations, missed, duplicates, wrong);
}

INSTANTIATE_TEST_SUITE_P(Year2027, SchedulerSoakTest, ::testing::ValuesIn(wholeYear()),
                         stretchName);
