// The scheduler, driven by the test clock: which entry fires when, the realignment of its
// timer, nothing while a confirmation is up, and each minute examined exactly once however
// early, late or often the timer fires.

#include "gui/PrefsWindowFixture.h"

#include "core/ShutDownWindow.h"
#include "schedule/EntryRow.h"
#include "support/SteppingClock.h"

#include <QTest>

#include <random>

namespace {

class SchedulerTest : public PrefsWindowFixture
{
protected:
    // Creates the window (which starts the scheduler) at this moment.
    PrefsWindow& startAt(const QDateTime& t)
    {
        clock.set(t);
        return window();
    }

    // One tick of Timer1 at the clock's time, then whatever the event loop has pending.
    void tickAt(const QDateTime& t)
    {
        clock.set(t);
        window().Timer1_Action(window().Timer1());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QList<int> scripts() const { return platform.scripts; }

    // The scheduler's ticks as its timer would bring them: each one the timer's period after the
    // previous one (or after the last realignment, which reads the same still clock), moved by
    // jitter() milliseconds but never before the timer was armed. Stops at the end.
    void runTimer(const QDateTime& end, const std::function<qint64()>& jitter,
                  const std::function<void(const QDateTime&)>& beforeTick = {})
    {
        QDateTime armed = clock.current();
        while (true) {
            const qint64 wait = qMax<qint64>(1, window().Timer1()->Period() + jitter());
            const QDateTime at = armed.addMSecs(wait);
            if (at > end)
                break;
            clock.set(at);
            if (beforeTick)
                beforeTick(at);
            tickAt(at);
            armed = at;
        }
    }

    static QDateTime t(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    }
};

// 2026-03-01 is a Sunday.
struct DueCase
{
    const char* name;
    QDateTime at;
    const char* settings;
    QList<int> scripts; // 171 shut down, 169 restart, 170 sleep, 168 log off
};

void PrintTo(const DueCase& c, std::ostream* os)
{
    *os << c.name;
}

class DueTest : public SchedulerTest, public ::testing::WithParamInterface<DueCase>
{
};

TEST_P(DueTest, TheFirstDueEntryFires)
{
    const DueCase& c = GetParam();
    writeSettings(QByteArray("Confirm=False\n") + c.settings);
    PrefsWindow& w = startAt(c.at.addSecs(-90));
    tickAt(c.at.addMSecs(-60000 + 300)); // the minute before: nothing due
    EXPECT_TRUE(scripts().isEmpty());
    tickAt(c.at.addMSecs(300));
    EXPECT_EQ(scripts(), c.scripts);
    // Whatever happened, the timer has been realigned to the next minute.
    if (fw::Window::Find<PrefsWindow>()) {
        EXPECT_EQ(w.Timer1()->Period(), 60000);
    }
}

const QDateTime kSun2200(QDate(2026, 3, 1), QTime(22, 0));
const QDateTime kMon0800(QDate(2026, 3, 2), QTime(8, 0));
const QDateTime kWed1500(QDate(2026, 3, 4), QTime(15, 0));
const QDateTime kSat0800(QDate(2026, 3, 7), QTime(8, 0));
const QDateTime kSat1200(QDate(2026, 3, 7), QTime(12, 0));

const DueCase kDueCases[] = {
    {"EverydayBeatsSunday",
     kSun2200,
     "Everyday=True\nEverydayAction=2\nEverydayTime=2200\nSun=True\nSunAction=3\nSunTime=2200\n",
     {170}},
    {"WeekdaysBeatMonday",
     kMon0800,
     "Mon=True\nMonAction=2\nMonTime=0800\nWeekdays=True\nWeekdaysAction=3\nWeekdaysTime=0800\n",
     {168}},
    {"MondayAloneFires", kMon0800, "Mon=True\nMonAction=2\nMonTime=0800\n", {170}},
    {"WeekdaysNotOnSaturday", kSat0800, "Weekdays=True\nWeekdaysAction=3\nWeekdaysTime=0800\n", {}},
    {"WeekendsOnSaturday",
     kSat0800,
     "Weekdays=True\nWeekdaysAction=3\nWeekdaysTime=0800\n"
     "Weekends=True\nWeekendsAction=2\nWeekendsTime=0800\n",
     {170}},
    {"WeekendsOnSunday", kSun2200, "Weekends=True\nWeekendsAction=3\nWeekendsTime=2200\n", {168}},
    {"WeekendsNotOnMonday", kMon0800, "Weekends=True\nWeekendsAction=3\nWeekendsTime=0800\n", {}},
    {"WednesdayOnWednesday", kWed1500, "Wed=True\nWedAction=3\nWedTime=1500\n", {168}},
    {"ThursdayNotOnWednesday", kWed1500, "Thu=True\nThuAction=3\nThuTime=1500\n", {}},
    {"OneDateComparedByValue",
     kSat1200,
     "On=True\nOnAction=3\nOnTime=1200\nOnDay=07\nOnMonth=3\nOnYear=2026\n",
     {168}},
    {"OneDateOnlyOnThatDate",
     kSat1200,
     "On=True\nOnAction=3\nOnTime=1200\nOnDay=8\nOnMonth=3\nOnYear=2026\n",
     {}},
    {"OneDateWithoutYearNeverMatches",
     kSat1200,
     "On=True\nOnAction=3\nOnTime=1200\nOnDay=7\nOnMonth=3\n",
     {}},
    {"OneDateBeatsSaturday",
     kSat1200,
     "Sat=True\nSatAction=2\nSatTime=1200\n"
     "On=True\nOnAction=3\nOnTime=1200\nOnDay=7\nOnMonth=3\nOnYear=2026\n",
     {168}},
    {"FlagInLowerCase", kWed1500, "Everyday=true\nEverydayAction=3\nEverydayTime=1500\n", {168}},
    {"ThreeDigitTimeNeverMatches",
     QDateTime(QDate(2026, 3, 4), QTime(9, 30)),
     "Everyday=True\nEverydayAction=3\nEverydayTime=930\n",
     {}},
    {"EntryOffDoesNotFire",
     kWed1500,
     "Everyday=False\nEverydayAction=3\nEverydayTime=1500\nWed=True\nWedTime=1501\n",
     {}},
    {"MissingActionShutsDown", kWed1500, "Everyday=True\nEverydayTime=1500\n", {171}},
    {"RestartAction", kWed1500, "Everyday=True\nEverydayAction=1\nEverydayTime=1500\n", {169}},
    {"ActionOutOfRangeDoesNothing",
     kWed1500,
     "Everyday=True\nEverydayAction=7\nEverydayTime=1500\nWed=True\nWedAction=2\nWedTime=1500\n",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DueTest, ::testing::ValuesIn(kDueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, AWholeWeekFiresEachDueEntryOnceInItsMinute)
{
    writeSettings("Confirm=False\n"
                  "Everyday=True\nEverydayAction=2\nEverydayTime=0700\n"
                  "Weekdays=True\nWeekdaysAction=3\nWeekdaysTime=0800\n"
                  "Weekends=True\nWeekendsAction=2\nWeekendsTime=0900\n"
                  "On=True\nOnAction=3\nOnTime=1230\nOnDay=4\nOnMonth=3\nOnYear=2026\n"
                  "Sun=True\nSunAction=3\nSunTime=0900\n"
                  "Wed=True\nWedAction=2\nWedTime=2359\n"
                  "Sat=True\nSatAction=3\nSatTime=0000\n");
    startAt(t(2026, 2, 28, 23, 58, 30));
    runTimer(t(2026, 3, 8, 0, 0, 30), [] { return 0; });

    QStringList fired;
    for (int i = 0; i < platform.scripts.size(); ++i)
        fired << platform.scriptTimes.at(i).toString("ddd HH:mm ") +
                     QString::number(platform.scripts.at(i));
    const QStringList expected = {
        "Sun 07:00 170", "Sun 09:00 170", // weekends over Sunday
        "Mon 07:00 170", "Mon 08:00 168", "Tue 07:00 170", "Tue 08:00 168",
        "Wed 07:00 170", "Wed 08:00 168", "Wed 12:30 168", "Wed 23:59 170", // the one date
        "Thu 07:00 170", "Thu 08:00 168", "Fri 07:00 170", "Fri 08:00 168",
        "Sat 00:00 168", "Sat 07:00 170", "Sat 09:00 170"};
    EXPECT_EQ(fired, expected);
}

TEST_F(SchedulerTest, TheMinuteTheSchedulerStartsInIsNotExamined)
{
    writeSettings("Confirm=False\nEverydayAction=1\nEverydayTime=0930\nEveryday=True\n");
    PrefsWindow& w = startAt(t(2026, 3, 2, 9, 30, 10));
    EXPECT_EQ(w.Timer1()->Mode(), 2);
    EXPECT_EQ(w.Timer1()->Period(), 60000);
    // Even a tick within the start minute, and a save there, do not fire the restart again.
    tickAt(t(2026, 3, 2, 9, 30, 40));
    NoModalExpected guard;
    w.SaveSettings();
    QCoreApplication::processEvents();
    tickAt(t(2026, 3, 2, 9, 30, 59, 999));
    EXPECT_TRUE(scripts().isEmpty());

    SupPrefs::PutPref("EverydayTime", "0931");
    tickAt(t(2026, 3, 2, 9, 31, 0, 400));
    EXPECT_EQ(scripts(), QList<int>{169});
}

TEST_F(SchedulerTest, LaterLoadsLeaveTheRunningTimerAlone)
{
    writeSettings("Everyday=True\nEverydayTime=1200\n");
    PrefsWindow& w = startAt(t(2026, 3, 2, 9, 30, 10));
    tickAt(t(2026, 3, 2, 9, 31, 10)); // realigns: 50 s to the next minute
    EXPECT_EQ(w.Timer1()->Period(), 50000);
    w.LoadEverything();
    EXPECT_EQ(w.Timer1()->Period(), 50000);
    EXPECT_EQ(&window(), &w);
}

TEST_F(SchedulerTest, RealignmentAimsAtTheStartOfTheNextMinute)
{
    struct Case
    {
        int second;
        int period;
    };
    writeSettings("Everyday=True\nEverydayAction=2\nEverydayTime=2300\n"); // on, never due
    PrefsWindow& w = startAt(t(2026, 3, 2, 9, 0, 30));
    int minute = 1;
    for (const Case& c : {Case{0, 60000}, Case{1, 59000}, Case{20, 40000}, Case{59, 1000}}) {
        tickAt(t(2026, 3, 2, 9, minute++, c.second, 200));
        EXPECT_EQ(w.Timer1()->Period(), c.period) << "second " << c.second;
    }
    EXPECT_TRUE(scripts().isEmpty());
}

TEST_F(SchedulerTest, WithNoEntryOnATickKeepsTheLastPeriod)
{
    writeSettings("Everyday=False\nEverydayTime=0931\n");
    PrefsWindow& w = startAt(t(2026, 3, 2, 9, 30, 10));
    w.SaveSettings(); // every entry off, saved at second 10
    EXPECT_EQ(w.Timer1()->Period(), 50000);
    tickAt(t(2026, 3, 2, 9, 31, 0, 300));
    EXPECT_EQ(w.Timer1()->Period(), 50000);
    EXPECT_TRUE(scripts().isEmpty());
}

// A tick that reads the clock in the last instant of a minute realigns after the minute has
// turned: the minute just begun is still examined, once, rather than waited out.
TEST_F(SchedulerTest, ATickAtTheEndOfAMinuteDoesNotSkipTheNextMinute)
{
    writeSettings("Confirm=False\nEveryday=True\nEverydayAction=2\nEverydayTime=1001\n");
    PrefsWindow& w = startAt(t(2026, 3, 2, 9, 59, 59, 999)); // first tick 60 s later
    {
        SteppingClock late(t(2026, 3, 2, 10, 0, 59, 999));
        w.Timer1_Action(w.Timer1()); // examines 10:00; realigns at 10:01:00.000
        EXPECT_EQ(w.Timer1()->Period(), 60000);
        QTest::qWait(50); // the new minute is looked at once the event loop runs
    }
    fw::Clock::setInstance(&clock); // the stepping clock's end left the system clock in place
    ASSERT_EQ(scripts(), QList<int>{170});
    EXPECT_EQ(platform.scriptTimes.first().time().minute(), 1);
    EXPECT_EQ(w.Timer1()->Period(), 60000);

    // The timer's own tick for 10:01, a moment later, finds that minute done.
    tickAt(t(2026, 3, 2, 10, 1, 0, 300));
    EXPECT_EQ(scripts(), QList<int>{170});
}

TEST_F(SchedulerTest, ASaveBeforeTheMinutesTickDoesNotSkipThatMinute)
{
    writeSettings("Confirm=False\nEveryday=True\nEverydayAction=3\nEverydayTime=1001\n");
    PrefsWindow& w = startAt(t(2026, 3, 2, 9, 59, 40));
    tickAt(t(2026, 3, 2, 10, 0, 40)); // examines 10:00; next tick due at 10:01:00
    clock.set(t(2026, 3, 2, 10, 1, 0, 100));
    NoModalExpected guard;
    w.SaveSettings(); // just before that tick
    QTest::qWait(50);
    EXPECT_EQ(scripts(), QList<int>{168});
    tickAt(t(2026, 3, 2, 10, 1, 0, 300));
    EXPECT_EQ(scripts(), QList<int>{168});
}

// A save in the middle of a minute leaves that minute alone, also when the scheduler has not
// looked at it yet: ticking "Every day", pressing "Time" (the current minute) and "Apply" does
// not carry the action out at the click, and an entry at the next minute runs at its tick.
struct MidMinuteSaveCase
{
    const char* name;
    const char* settings;   // before the save
    QDateTime start;        // the scheduler starts here
    QList<QDateTime> ticks; // and ticks here before the save
};

void PrintTo(const MidMinuteSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidMinuteSaveTest : public SchedulerTest,
                          public ::testing::WithParamInterface<MidMinuteSaveCase>
{
};

const QDateTime kSaveAt(QDate(2026, 3, 2), QTime(8, 5, 20));

const MidMinuteSaveCase kMidMinuteSaveCases[] = {
    // The timer ticks at second 30 and has not yet reached 08:05.
    {"NoEntryOnBeforeTheSave", "Confirm=False\n", kSaveAt.addSecs(-110), {kSaveAt.addSecs(-50)}},
    // The first tick is due at 08:05:40.
    {"FirstMinuteAfterStart", "Confirm=False\nMon=True\nMonTime=2300\n", kSaveAt.addSecs(-40), {}},
    // Aligned, but the tick of 08:05 is late.
    {"AlignedButTheMinutesTickIsLate",
     "Confirm=False\nMon=True\nMonTime=2300\n",
     kSaveAt.addSecs(-110),
     {kSaveAt.addSecs(-50)}},
};

TEST_P(MidMinuteSaveTest, TheSaveTakesEffectAtTheNextTick)
{
    const MidMinuteSaveCase& c = GetParam();
    // The entry at the save's own minute is skipped; one at the next minute runs at its start.
    for (const int offset : {0, 1}) {
        SCOPED_TRACE(offset);
        platform.scripts.clear();
        platform.scriptTimes.clear();
        writeSettings(c.settings);
        PrefsWindow& w = startAt(c.start);
        for (const QDateTime& at : c.ticks)
            tickAt(at);

        clock.set(kSaveAt);
        const EntryRow everyday(w, "Everyday");
        everyday.box->click();
        everyday.action->setCurrentIndex(2); // sleep
        w.edSetTime()->click();
        ASSERT_EQ(everyday.minute->text(), "05");
        if (offset)
            everyday.minute->setText("06");
        NoModalExpected guard;
        w.btnApplyClose()->click();
        QTest::qWait(50);
        EXPECT_TRUE(scripts().isEmpty()) << "carried out at the click";

        EXPECT_EQ(w.Timer1()->Period(), 40000);
        tickAt(kSaveAt.addMSecs(40000 + 300));
        if (offset) {
            ASSERT_EQ(scripts(), QList<int>{170});
            EXPECT_EQ(platform.scriptTimes.first().time(), QTime(8, 6, 0, 300));
        } else {
            EXPECT_TRUE(scripts().isEmpty());
        }
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MidMinuteSaveTest, ::testing::ValuesIn(kMidMinuteSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ticks that come early, or several in one minute, examine that minute once: its entry fires
// once.
TEST_F(SchedulerTest, RepeatedTicksInOneMinuteFireOnce)
{
    writeSettings("Confirm=False\nEveryday=True\nEverydayAction=2\nEverydayTime=1000\n");
    PrefsWindow& w = startAt(t(2026, 3, 2, 9, 58, 0, 500));
    tickAt(t(2026, 3, 2, 9, 59, 0, 500));
    for (const QTime& at :
         {QTime(10, 0, 0, 300), QTime(10, 0, 0, 301), QTime(10, 0, 30), QTime(10, 0, 59, 999)})
        tickAt(QDateTime(QDate(2026, 3, 2), at));
    EXPECT_EQ(scripts(), QList<int>{170});
    // The early tick at the end of the minute realigned to the minute's end.
    EXPECT_EQ(w.Timer1()->Period(), 1000);
}

// Every minute after the start is examined exactly once, whatever the timer's jitter: the
// every-day time is moved to each new minute as the clock enters it, so each examination fires.
TEST_F(SchedulerTest, UnderJitterEveryMinuteIsExaminedExactlyOnce)
{
    struct Jitter
    {
        const char* name;
        qint64 early;
        qint64 late;
    };
    for (const Jitter& j : {Jitter{"late", 0, 900}, Jitter{"early and late", -1500, 1500},
                            Jitter{"mostly early", -2500, 300}}) {
        SCOPED_TRACE(j.name);
        platform.scripts.clear();
        platform.scriptTimes.clear();
        writeSettings("Confirm=False\nEveryday=True\nEverydayAction=2\nEverydayTime=0000\n");
        const QDateTime start = t(2026, 3, 2, 9, 0, 17);
        startAt(start);
        std::mt19937 random(42);
        std::uniform_int_distribution<qint64> jitter(j.early, j.late);
        qint64 lastMinute = -1;
        const QDateTime end = start.addSecs(3 * 3600);
        runTimer(
            end, [&] { return jitter(random); },
            [&](const QDateTime& at) {
                const qint64 minute = at.toSecsSinceEpoch() / 60;
                if (minute != lastMinute) {
                    SupPrefs::PutPref("EverydayTime", at.toString("HHmm"));
                    lastMinute = minute;
                }
            });

        QList<qint64> fired;
        for (const QDateTime& at : std::as_const(platform.scriptTimes))
            fired << at.toSecsSinceEpoch() / 60;
        QList<qint64> expected;
        for (qint64 m = start.toSecsSinceEpoch() / 60 + 1; m <= lastMinute; ++m)
            expected << m;
        // The last minute may still be waiting for its tick when the run ends.
        if (fired.size() == expected.size() - 1)
            expected.removeLast();
        EXPECT_EQ(fired, expected);
        fw::Window::Find<PrefsWindow>()->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SchedulerTest, NothingHappensWhileAConfirmationIsUpAndThoseMinutesAreSkipped)
{
    writeSettings("Confirm=False\nEveryday=True\nEverydayAction=2\nEverydayTime=1000\n"
                  "Weekdays=True\nWeekdaysAction=3\nWeekdaysTime=1001\n");
    PrefsWindow& w = startAt(t(2026, 3, 2, 9, 58, 30));
    tickAt(t(2026, 3, 2, 9, 59, 30)); // realigns: 30 s
    ASSERT_EQ(w.Timer1()->Period(), 30000);

    Globals::ShuttingDown = true;
    tickAt(t(2026, 3, 2, 10, 0, 0, 200));
    EXPECT_TRUE(scripts().isEmpty());
    EXPECT_EQ(w.Timer1()->Period(), 30000); // not realigned
    Globals::ShuttingDown = false;

    // The confirmation has closed: the minute that passed under it is not taken up later...
    tickAt(t(2026, 3, 2, 10, 0, 40));
    EXPECT_TRUE(scripts().isEmpty());
    // ...and the next tick examines only its own minute.
    tickAt(t(2026, 3, 2, 10, 1, 0, 200));
    EXPECT_EQ(scripts(), QList<int>{168});
}

TEST_F(SchedulerTest, TicksDuringARealConfirmationDoNothing)
{
    writeSettings("Confirm=True\nCancel=False\nPrevent=False\nAutoClose=False\nBeep=False\n"
                  "Everyday=True\nEverydayAction=2\nEverydayTime=1000\n"
                  "Weekdays=True\nWeekdaysAction=3\nWeekdaysTime=1001\n"
                  "Mon=True\nMonAction=3\nMonTime=1002\n");
    PrefsWindow& w = startAt(t(2026, 3, 2, 9, 59, 0, 300));
    bool asked = false;
    onNextModal([&](QWidget* modal) {
        auto* confirmation = qobject_cast<ShutDownWindow*>(modal);
        ASSERT_NE(confirmation, nullptr);
        asked = true;
        EXPECT_TRUE(Globals::ShuttingDown);
        // The weekdays entry falls due while the question is up.
        clock.set(t(2026, 3, 2, 10, 1, 0, 200));
        w.Timer1_Action(w.Timer1());
        EXPECT_EQ(QApplication::activeModalWidget(), modal); // no second question
        confirmation->btnCancel()->click();
    });
    tickAt(t(2026, 3, 2, 10, 0, 0, 200));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(scripts().isEmpty());
    EXPECT_FALSE(Globals::ShuttingDown);

    onNextModal([](QWidget* modal) {
        auto* confirmation = qobject_cast<ShutDownWindow*>(modal);
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(confirmation->stMsg()->text(), "This machine is scheduled to Log Off.");
        confirmation->btnOk()->click();
    });
    tickAt(t(2026, 3, 2, 10, 2, 0, 200));
    EXPECT_EQ(scripts(), QList<int>{168});
}

TEST_F(SchedulerTest, AClockSetBackStartsTheCountAfresh)
{
    writeSettings("Confirm=False\nEveryday=True\nEverydayAction=2\nEverydayTime=0800\n");
    startAt(t(2026, 3, 2, 9, 58, 30));
    tickAt(t(2026, 3, 2, 10, 0, 0, 200));
    tickAt(t(2026, 3, 2, 9, 59, 59)); // a small step back: still a minute dealt with
    EXPECT_TRUE(scripts().isEmpty());
    tickAt(t(2026, 3, 2, 8, 0, 0, 200)); // set back by two hours
    EXPECT_EQ(scripts(), QList<int>{170});
}

} // namespace
