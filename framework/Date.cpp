#include "framework/Date.h"

#include "framework/Clock.h"

#include <cmath>
#include <limits>

namespace fw {

namespace {

constexpr qint64 kSecondsPerDay = 86400;

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date with month 1..12 (any year, year 0 too).
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d)
{
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil
{
    qint64 year;
    int month;
    int day;
};

Civil civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

const qint64 kDays1904 = daysFromCivil(1904, 1, 1);

// Dates are kept within a million years either side of year 0: a hand-edited number of any
// size clamps to the first or last moment of that range instead of overflowing, and so still
// reads back different from what was set.
constexpr qint64 kYearLimit = 1000000;
const qint64 kMinDays = daysFromCivil(-kYearLimit, 1, 1);
const qint64 kMaxDays = daysFromCivil(kYearLimit, 12, 31);
const qint64 kMinSecond = kMinDays * kSecondsPerDay;
const qint64 kMaxSecond = kMaxDays * kSecondsPerDay + kSecondsPerDay - 1;

qint64 satAdd(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

qint64 satMul(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) == (b < 0) ? std::numeric_limits<qint64>::max()
                                  : std::numeric_limits<qint64>::min();
    return r;
}

qint64 secondsOf(qint64 hour, qint64 minute, qint64 second)
{
    return satAdd(satAdd(satMul(hour, 3600), satMul(minute, 60)), second);
}

} // namespace

Date::Date() : Date(Clock::currentDateTime()) {}

Date::Date(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    assign(d.year(), d.month(), d.day(), t.hour() * 3600 + t.minute() * 60 + t.second());
}

Date::Date(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second)
{
    assign(year, month, day, secondsOf(hour, minute, second));
}

void Date::assign(qint64 year, qint64 month, qint64 day, qint64 secondOfDay)
{
    // Months carry into years, then the day counts on from the first of that month, so any
    // out-of-range day lands in a neighbouring month.
    const qint64 monthIndex = qBound(
        -(kYearLimit + 1) * 12, satAdd(satMul(year, 12), satAdd(month, -1)), (kYearLimit + 1) * 12);
    const qint64 y = floorDiv(monthIndex, 12);
    const qint64 m = floorMod(monthIndex, 12) + 1;
    const qint64 days = satAdd(daysFromCivil(y, m, 1), satAdd(day, -1));
    const qint64 total =
        qBound(kMinSecond, satAdd(satMul(days, kSecondsPerDay), secondOfDay), kMaxSecond);
    m_days = floorDiv(total, kSecondsPerDay);
    m_secondOfDay = floorMod(total, kSecondsPerDay);
}

int Date::Year() const
{
    return int(civilFromDays(m_days).year);
}
int Date::Month() const
{
    return civilFromDays(m_days).month;
}
int Date::Day() const
{
    return civilFromDays(m_days).day;
}
int Date::Hour() const
{
    return int(m_secondOfDay / 3600);
}
int Date::Minute() const
{
    return int(m_secondOfDay / 60 % 60);
}
int Date::Second() const
{
    return int(m_secondOfDay % 60);
}

int Date::DayOfWeek() const
{
    // 1970-01-01 was a Thursday (5).
    return int(floorMod(m_days + 4, 7)) + 1;
}

void Date::SetYear(qint64 year)
{
    assign(year, Month(), Day(), m_secondOfDay);
}
void Date::SetMonth(qint64 month)
{
    assign(Year(), month, Day(), m_secondOfDay);
}
void Date::SetDay(qint64 day)
{
    assign(Year(), Month(), day, m_secondOfDay);
}

void Date::SetHour(qint64 hour)
{
    assign(Year(), Month(), Day(), secondsOf(hour, Minute(), Second()));
}

void Date::SetMinute(qint64 minute)
{
    assign(Year(), Month(), Day(), secondsOf(Hour(), minute, Second()));
}

void Date::SetSecond(qint64 second)
{
    assign(Year(), Month(), Day(), secondsOf(Hour(), Minute(), second));
}

double Date::TotalSeconds() const
{
    return double((m_days - kDays1904) * kSecondsPerDay + m_secondOfDay);
}

void Date::SetTotalSeconds(double seconds)
{
    // Not a number names no moment: the date stays as it is. Anything beyond the range clamps
    // before the conversion, which would be undefined for it.
    if (std::isnan(seconds))
        return;
    const double lowest = double(kMinSecond - kDays1904 * kSecondsPerDay);
    const double highest = double(kMaxSecond - kDays1904 * kSecondsPerDay);
    const qint64 whole = qint64(std::floor(qBound(lowest, seconds, highest)));
    m_days = kDays1904 + floorDiv(whole, kSecondsPerDay);
    m_secondOfDay = floorMod(whole, kSecondsPerDay);
}

} // namespace fw
