#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace fw {

// A local calendar date and time of day. Setting any field to a value outside its range
// carries into the neighbouring units at once (hour 24 is midnight of the next day, 31 April
// is 1 May, minute -1 is the last minute of the hour before), so a field read back after a set
// tells whether the value named a real moment. Dates stay within a million years of year 0;
// values of any size clamp to that range.
class Date
{
public:
    Date(); // now, from the Clock
    explicit Date(const QDateTime& local);
    Date(qint64 year, qint64 month, qint64 day, qint64 hour = 0, qint64 minute = 0,
         qint64 second = 0);

    int Year() const;
    int Month() const; // 1 January .. 12 December
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int DayOfWeek() const; // 1 Sunday .. 7 Saturday

    void SetYear(qint64 year);
    void SetMonth(qint64 month);
    void SetDay(qint64 day);
    void SetHour(qint64 hour);
    void SetMinute(qint64 minute);
    void SetSecond(qint64 second);

    // Seconds since 1 January 1904 00:00, counted on the wall clock. Setting NaN changes
    // nothing.
    double TotalSeconds() const;
    void SetTotalSeconds(double seconds);

private:
    void assign(qint64 year, qint64 month, qint64 day, qint64 secondOfDay);

    qint64 m_days = 0;        // days since 1970-01-01, proleptic Gregorian
    qint64 m_secondOfDay = 0; // 0 .. 86399
};

} // namespace fw
