/*
 * Tests for the Globals time and date helpers: building four-digit 24-hour strings, turning
 * 12-hour parts into them, splitting them back into 12-hour hour, minute and AM/PM flag, and range
 * checks on times and dates. The round-trip test chains these helpers over every minute of the
 * day, so a change to any one of them shows up there. ValidDate is run under several faked todays,
 * so its answers must not depend on the real date.
 */
#include "core/Globals.h"
#include "support/MockClock.h"

#include <gtest/gtest.h>

using namespace Globals;

TEST(GlobalsTimeTest, Time24To24Str)
{
    // Both fields are zero-padded to two digits, so (9, 5) gives "0905", never "95".
    EXPECT_EQ(Time24To24Str(0, 0), "0000");
    EXPECT_EQ(Time24To24Str(9, 5), "0905");
    EXPECT_EQ(Time24To24Str(23, 59), "2359");
}

TEST(GlobalsTimeTest, Time12StrTo24Str)
{
    // 12 AM maps to hour 0, and PM adds 12 to any other hour, 0 included ("0" PM gives "1200").
    // Empty strings read as 0. Hours out of range are passed through rather than refused: "13" AM
    // stays "1330", "13" PM becomes 25 and "2530", and "99" PM becomes 111 and "11100".
    const struct
    {
        const char* hour;
        const char* minute;
        bool am;
        const char* expected;
    } cases[] = {
        {"12", "00", true, "0000"},   {"12", "30", false, "1230"}, {"1", "5", false, "1305"},
        {"0", "0", false, "1200"},    {"0", "0", true, "0000"},    {"", "", true, "0000"},
        {"", "", false, "1200"},      {"13", "30", true, "1330"},  {"13", "30", false, "2530"},
        {"99", "00", false, "11100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Time12StrTo24Str(c.hour, c.minute, c.am), c.expected)
            << c.hour << ":" << c.minute << (c.am ? " AM" : " PM");
}

TEST(GlobalsTimeTest, SplittingAStoredTime)
{
    // The hour comes back without a leading zero, and 00 and 12 both show as "12". The flag is 1
    // from 12:00 on. A string of any length other than four gives empty parts and flag 0, while
    // "ab30" reads its hour as 0 and gives "12" AM.
    const struct
    {
        const char* time;
        const char* hour;
        const char* minute;
        int ampm;
    } cases[] = {
        {"0000", "12", "00", 0}, {"0905", "9", "05", 0}, {"1159", "11", "59", 0},
        {"1200", "12", "00", 1}, {"1300", "1", "00", 1}, {"2359", "11", "59", 1},
        {"930", "", "", 0},      {"", "", "", 0},        {"09305", "", "", 0},
        {"ab30", "12", "30", 0}, {"1330", "1", "30", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HourStrFrom24Str(c.time), c.hour) << c.time;
        EXPECT_EQ(MinStrFrom24Str(c.time), c.minute) << c.time;
        EXPECT_EQ(AMPMfrom24Str(c.time), c.ampm) << c.time;
    }
}

TEST(GlobalsTimeTest, EveryTimeOfDayRoundTripsThroughThe12HourForm)
{
    // There are 1440 times in all: each must come back unchanged, and its 12-hour hour must pass
    // the 12-hour check.
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m < 60; ++m) {
            const QString t = Time24To24Str(h, m);
            const QString back =
                Time12StrTo24Str(HourStrFrom24Str(t), MinStrFrom24Str(t), AMPMfrom24Str(t) == 0);
            ASSERT_EQ(back, t);
            const int hour12 = HourStrFrom24Str(t).toInt();
            ASSERT_TRUE(ValidTime(hour12, m, true)) << t.toStdString();
            ASSERT_TRUE(ValidTime(h, m, false)) << t.toStdString();
        }
    }
}

TEST(GlobalsTimeTest, ValidTime)
{
    // In 12-hour mode the hour runs from 0 to 12, so 0 passes and 13 fails. In 24-hour mode it
    // runs from 0 to 23. Minutes run from 0 to 59 in both, and negative values fail.
    const struct
    {
        int hour;
        int minute;
        bool twelve;
        bool valid;
    } cases[] = {
        {12, 59, true, true},  {13, 0, true, false}, {0, 0, true, true},    {12, 60, true, false},
        {-1, 0, true, false},  {5, -1, true, false}, {23, 59, false, true}, {24, 0, false, false},
        {25, 0, false, false}, {0, 0, false, true},  {1, 30, true, true},   {11, 61, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidTime(c.hour, c.minute, c.twelve), c.valid)
            << c.hour << ":" << c.minute << (c.twelve ? " 12h" : " 24h");
}

TEST(GlobalsTimeTest, ValidDateAcceptsRealDatesWhateverTodayIs)
{
    // The cases cover month lengths and the century rule: 2000 is a leap year and 2100 is not.
    // Year 0 and 1904 pass, and 2040 is still accepted.
    const struct
    {
        int day;
        int month;
        int year;
        bool valid;
    } cases[] = {
        {28, 2, 2023, true},  {29, 2, 2023, false}, {29, 2, 2024, true},  {30, 2, 2024, false},
        {31, 4, 2026, false}, {30, 4, 2026, true},  {31, 5, 2026, true},  {31, 1, 2030, true},
        {0, 1, 2026, false},  {32, 1, 2026, false}, {1, 0, 2026, false},  {1, 13, 2026, false},
        {31, 12, 2040, true}, {29, 2, 2000, true},  {29, 2, 2100, false}, {1, 1, 1904, true},
        {15, 6, 0, true},
    };
    // Days of the month that trip a date facility which carries the day before the month is
    // set: the 31st of a 30-day month, the 29th to 31st of February, in a common year.
    const QDateTime todays[] = {
        QDateTime(QDate(2026, 4, 30), QTime(12, 0)),
        QDateTime(QDate(2027, 2, 28), QTime(12, 0)),
        QDateTime(QDate(2026, 1, 31), QTime(23, 59)),
        QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
    };
    for (const QDateTime& today : todays) {
        // A new clock is set on each pass, so every case is checked against each of the four
        // todays in turn.
        MockClock clock(today);
        for (const auto& c : cases)
            EXPECT_EQ(ValidDate(c.day, c.month, c.year), c.valid)
                << c.day << "." << c.month << "." << c.year << " on "
                << today.toString(Qt::ISODate).toStdString();
    }
}

TEST(GlobalsTimeTest, MaxYear)
{
    // This matches the last year the ValidDate cases accept, 31.12.2040.
    EXPECT_EQ(MaxYear(), 2040);
}
