#include "core/Globals.h"

#include "framework/Date.h"
#include "framework/Text.h"

namespace Globals {

QString Time24To24Str(int hour, int minute)
{
    return fw::Format(hour, QStringLiteral("00")) + fw::Format(minute, QStringLiteral("00"));
}

QString Time12StrTo24Str(const QString& hourText, const QString& minuteText, bool am)
{
    // 64 bits: the afternoon's twelve hours added to the largest typed hour must not overflow.
    qint64 h = fw::ValInt(hourText);
    const qint64 m = fw::ValInt(minuteText);
    if (am) {
        if (h == 12)
            h = 0;
    } else if (h != 12) {
        h += 12;
    }
    return fw::Format(h, QStringLiteral("00")) + fw::Format(m, QStringLiteral("00"));
}

QString HourStrFrom24Str(const QString& time)
{
    if (time.size() != 4)
        return {};
    int h = fw::ValInt(time.mid(0, 2));
    if (h > 12)
        h -= 12;
    else if (h == 0)
        h = 12;
    return fw::Str(h);
}

QString MinStrFrom24Str(const QString& time)
{
    return time.size() == 4 ? time.mid(2, 2) : QString();
}

int AMPMfrom24Str(const QString& time)
{
    if (time.size() != 4)
        return 0;
    return fw::ValInt(time.mid(0, 2)) >= 12 ? 1 : 0;
}

bool ValidTime(int hour, int minute, bool twelveHour)
{
    if (twelveHour ? hour > 12 : hour > 24)
        return false;
    // An out-of-range field carries into the next unit and so reads back different.
    fw::Date d;
    d.SetHour(hour);
    d.SetMinute(minute);
    return d.Hour() == hour && d.Minute() == minute;
}

bool ValidDate(int day, int month, int year)
{
    // Day 1 first, so moving to the year and month never carries out of today's day of the
    // month; every real date then passes whatever today is.
    fw::Date d;
    d.SetDay(1);
    d.SetYear(year);
    d.SetMonth(month);
    d.SetDay(day);
    return d.Month() == month && d.Day() == day && d.Year() == year;
}

int MaxYear()
{
    return 2040;
}

} // namespace Globals
