#include "schedule/PrefsWindow.h"

#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/Clock.h"
#include "framework/Date.h"
#include "framework/Text.h"

#include <QTimer>

// The scheduler looks at each minute at most once. Ticks fall at about second 0 of each
// minute, but a tick may come a little early or late, or twice in one minute; so the window
// remembers the last minute it has dealt with and examines a tick's minute only when it is a
// later one. When a realignment finds that a minute not yet dealt with has already begun (a tick
// at the very end of a minute), that minute is examined at once instead of a whole minute late.
// A save takes effect at the next tick: its own minute counts as dealt with, unless the save came
// in the first second of a minute whose tick, due at its start, it would otherwise cancel.

namespace {

qint64 minuteOf(const QDateTime& t)
{
    const qint64 ms = t.toMSecsSinceEpoch();
    return ms >= 0 ? ms / 60000 : -((-ms + 59999) / 60000);
}

int secondOf(const QDateTime& t)
{
    return fw::Date(t).Second();
}

bool anyEntryOn()
{
    for (const char* entry : SupPrefs::kEntryWords)
        if (SupPrefs::IsOn(QString::fromLatin1(entry)))
            return true;
    return false;
}

// Whether the date part of entry number index (in precedence order) holds on this date.
bool dateHolds(size_t index, const fw::Date& now)
{
    const int day = now.DayOfWeek();
    switch (index) {
    case 0: // every day
        return true;
    case 1: // weekdays
        return day > 1 && day < 7;
    case 2: // weekends
        return day == 1 || day == 7;
    case 3: // one date, compared by value
        return fw::Val(SupPrefs::GetPref(QStringLiteral("OnDay"))) == now.Day() &&
               fw::Val(SupPrefs::GetPref(QStringLiteral("OnMonth"))) == now.Month() &&
               fw::Val(SupPrefs::GetPref(QStringLiteral("OnYear"))) == now.Year();
    default: // Sunday (4) to Saturday (10)
        return day == int(index) - 3;
    }
}

} // namespace

void PrefsWindow::StartTimer()
{
    fw::Timer* timer = Timer1();
    if (timer->Mode() == fw::Timer::Multiple)
        return;
    // The start minute counts as dealt with: a restart fired by the schedule must not fire
    // again when the program comes back within the same minute.
    const QDateTime clock = fw::Clock::currentDateTime();
    m_lastMinute = minuteOf(clock);
    timer->SetPeriod(60000);
    timer->SetMode(fw::Timer::Multiple);
    m_nextTick = clock.addMSecs(60000);
}

bool PrefsWindow::TakeMinute(qint64 minute)
{
    // A clock set back by more than a minute starts the count afresh; a smaller step back is
    // taken for a minute already dealt with.
    if (minute > m_lastMinute || minute < m_lastMinute - 1) {
        m_lastMinute = minute;
        return true;
    }
    return false;
}

void PrefsWindow::Timer1_Action(fw::Timer*)
{
    Examine(true);
}

void PrefsWindow::Examine(bool timerFired)
{
    const QDateTime clock = fw::Clock::currentDateTime();
    const fw::Date now(clock);
    const qint64 minute = minuteOf(clock);

    // A minute that passes while a confirmation is up or an action runs, or while nothing is
    // on, is skipped for good, not examined later.
    if (Globals::ShuttingDown || Globals::RunningAction || !anyEntryOn()) {
        TakeMinute(minute);
        if (timerFired)
            m_nextTick = clock.addMSecs(Timer1()->Period());
        return;
    }
    if (!TakeMinute(minute)) {
        Realign();
        return;
    }

    const QString time = Globals::Time24To24Str(now.Hour(), now.Minute());
    for (size_t i = 0; i < SupPrefs::kEntryWords.size(); ++i) {
        const QString word = QString::fromLatin1(SupPrefs::kEntryWords[i]);
        if (!SupPrefs::IsOn(word) || !dateHolds(i, now) ||
            SupPrefs::GetPref(word + QStringLiteral("Time")) != time)
            continue;
        Realign();
        // The dispatcher may close this window; nothing here touches it afterwards.
        const auto action = PowerActions::FromNumber(
            fw::ValInt(SupPrefs::GetPref(word + QStringLiteral("Action"))));
        if (action)
            Globals::HandlePower(*action, false);
        return;
    }
    Realign();
}

void PrefsWindow::ResetTimer()
{
    // The realignment drops a tick still to come in this minute. Only the tick due at the start
    // of this minute, when the save came in its first second just before it, is made up for:
    // otherwise the save would carry out an entry of its own minute at once.
    const QDateTime clock = fw::Clock::currentDateTime();
    const qint64 minute = minuteOf(clock);
    const bool tickDueNow = minute > m_lastMinute && secondOf(clock) == 0 &&
                            minuteOf(m_nextTick) == minute && secondOf(m_nextTick) == 0;
    if (!tickDueNow)
        TakeMinute(minute);
    Realign();
}

void PrefsWindow::Realign()
{
    const QDateTime clock = fw::Clock::currentDateTime();
    fw::Timer* timer = Timer1();
    timer->SetPeriod(60000 - 1000 * secondOf(clock));
    timer->Reset();
    m_nextTick = clock.addMSecs(timer->Period());

    // The minute has turned since the last one dealt with (a tick at the very end of a minute,
    // or a save just before this minute's tick): look at the new minute now.
    if (minuteOf(clock) > m_lastMinute && !m_catchUpPending) {
        m_catchUpPending = true;
        QTimer::singleShot(0, this, [this] {
            m_catchUpPending = false;
            if (!isClosed())
                Examine(false);
        });
    }
}
