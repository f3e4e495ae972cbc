/*
 * Checks fw::Date against fixed cases. A default Date reads the clock a test sets up, and setters
 * given out-of-range values carry into the larger fields at once. Leap days follow the year,
 * weekdays run 1 to 7 from Sunday, and TotalSeconds counts from the start of 1904.
 */
#include "framework/Date.h"
#include "support/DateText.h"
#include "support/MockClock.h"

#include <gtest/gtest.h>

using fw::Date;

namespace {} // namespace

TEST(DateTest, NewDateReadsTheInstalledClock)
{
    // Two seconds before midnight, so advancing three crosses into the next day: 23:59:58 plus 3 s
    // is 0:00:01 on July 5.
    MockClock clock(QDateTime(QDate(2031, 7, 4), QTime(23, 59, 58)));
    const Date d;
    EXPECT_EQ(DateText(d), "2031-7-4 23:59:58");
    clock.advanceSeconds(3);
    EXPECT_EQ(DateText(Date()), "2031-7-5 0:0:1");
}

TEST(DateTest, OutOfRangeFieldsCarryAtOnce)
{
    struct Case
    {
        const char* what;
        void (*apply)(Date&);
        const char* expected;
    };
    // Starting from 2026-04-15 10:30:20.
    const Case cases[] = {
        {"hour 24", [](Date& d) { d.SetHour(24); }, "2026-4-16 0:30:20"},
        {"hour -1", [](Date& d) { d.SetHour(-1); }, "2026-4-14 23:30:20"},
        {"minute 60", [](Date& d) { d.SetMinute(60); }, "2026-4-15 11:0:20"},
        {"minute -1", [](Date& d) { d.SetMinute(-1); }, "2026-4-15 9:59:20"},
        {"second 60", [](Date& d) { d.SetSecond(60); }, "2026-4-15 10:31:0"},
        {"day 31 of April", [](Date& d) { d.SetDay(31); }, "2026-5-1 10:30:20"},
        {"day 0", [](Date& d) { d.SetDay(0); }, "2026-3-31 10:30:20"},
        {"month 13", [](Date& d) { d.SetMonth(13); }, "2027-1-15 10:30:20"},
        {"month 0", [](Date& d) { d.SetMonth(0); }, "2025-12-15 10:30:20"},
        {"month -13", [](Date& d) { d.SetMonth(-13); }, "2024-11-15 10:30:20"},
        {"hour 49", [](Date& d) { d.SetHour(49); }, "2026-4-17 1:30:20"},
    };
    // Each case starts from the same fresh date, so no carry leaks into the next case. For
    // example, hour 49 is two days and one hour, giving 4-17 at 1:30.
    for (const Case& c : cases) {
        Date d(2026, 4, 15, 10, 30, 20);
        c.apply(d);
        EXPECT_EQ(DateText(d), c.expected) << c.what;
    }
}

TEST(DateTest, LeapDaysFollowTheYear)
{
    Date d(2024, 2, 29);
    EXPECT_EQ(DateText(d), "2024-2-29 0:0:0");
    // 2023 has no February 29, so the day rolls over to March 1.
    d.SetYear(2023);
    EXPECT_EQ(DateText(d), "2023-3-1 0:0:0");
    // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is divisible by 400, so
    // it is one.
    EXPECT_EQ(DateText(Date(1900, 2, 29)), "1900-3-1 0:0:0");
    EXPECT_EQ(DateText(Date(2000, 2, 29)), "2000-2-29 0:0:0");
}

TEST(DateTest, DayOfWeekCountsFromSunday)
{
    EXPECT_EQ(Date(2026, 12, 13).DayOfWeek(), 1); // Sunday
    EXPECT_EQ(Date(2026, 12, 14).DayOfWeek(), 2); // Monday
    EXPECT_EQ(Date(2026, 12, 19).DayOfWeek(), 7); // Saturday
    EXPECT_EQ(Date(1904, 1, 1).DayOfWeek(), 6);   // Friday
    EXPECT_EQ(Date(1969, 12, 31).DayOfWeek(), 4); // before the internal epoch
}

TEST(DateTest, TotalSecondsCountFrom1904)
{
    EXPECT_DOUBLE_EQ(Date(1904, 1, 1).TotalSeconds(), 0);
    // One day is 86400 seconds, plus one second of time of day, giving 86401.
    EXPECT_DOUBLE_EQ(Date(1904, 1, 2, 0, 0, 1).TotalSeconds(), 86401);
    const Date a(2026, 12, 31, 23, 59, 30);
    Date b = a;
    // Adding 45 s to 23:59:30 on December 31 carries through minute, hour, day, month and year to
    // 2027-1-1 0:0:15.
    b.SetTotalSeconds(a.TotalSeconds() + 45);
    EXPECT_EQ(DateText(b), "2027-1-1 0:0:15");
    EXPECT_DOUBLE_EQ(b.TotalSeconds() - a.TotalSeconds(), 45);
}
