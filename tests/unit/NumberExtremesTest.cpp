// Numbers at the edges of what the helpers take: a hand-edited settings file can hold any of
// them. Each case must give a sane, clamped result; built with -fsanitize=undefined, none may
// report undefined behaviour.
#include "core/Globals.h"
#include "framework/Date.h"
#include "framework/Text.h"
#include "support/DateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using fw::Date;

namespace {

// Short names for the limits the cases feed in.
constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

// Starts from 2026-04-15 10:30:20 and applies one change, so each case shows the effect of that
// change alone. The NaN case expects this date back untouched.
Date with(const std::function<void(Date&)>& change)
{
    Date d(2026, 4, 15, 10, 30, 20);
    change(d);
    return d;
}

} // namespace

TEST(NumberExtremesTest, TextHelpers)
{
    // Val saturates at the largest double and drops values too small for a double to 0. ValInt
    // saturates at the int limits and drops fractions toward zero, so "-2147483648.9" gives the
    // lowest int. Format with "00" prints every digit of the extremes.
    const struct
    {
        const char* what;
        QString result;
        const char* expected;
    } cases[] = {
        {"Val beyond double", QString::number(fw::Val("1e400")), "1.79769e+308"},
        {"Val below double", QString::number(fw::Val("-1e400")), "-1.79769e+308"},
        {"Val too small for double", QString::number(fw::Val("1e-400")), "0"},
        {"ValInt of 400 digits", fw::Str(fw::ValInt(QString(400, u'9'))), "2147483647"},
        {"ValInt far above", fw::Str(fw::ValInt("1e300")), "2147483647"},
        {"ValInt far below", fw::Str(fw::ValInt("-1e300")), "-2147483648"},
        {"ValInt just above", fw::Str(fw::ValInt("2147483648")), "2147483647"},
        {"ValInt just below", fw::Str(fw::ValInt("-2147483649")), "-2147483648"},
        {"ValInt of the lowest int", fw::Str(fw::ValInt("-2147483648.9")), "-2147483648"},
        {"Str of the lowest qint64", fw::Str(kMin64), "-9223372036854775808"},
        {"Format of the lowest qint64", fw::Format(kMin64, "00"), "-9223372036854775808"},
        {"Format of the highest qint64", fw::Format(kMax64, "00"), "9223372036854775807"},
        {"Format of the lowest int", fw::Format(kMinInt, "00"), "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result.toStdString(), c.expected) << c.what;
}

TEST(NumberExtremesTest, DateArithmeticClampsInsteadOfOverflowing)
{
    // The first and last moments a date can hold.
    const char* kFirst = "-1000000-1-1 0:0:0";
    // Every overflowing case must clamp to one of these two moments, never wrap.
    const char* kLast = "1000000-12-31 23:59:59";
    const struct
    {
        const char* what;
        Date date;
        const char* expected;
    } cases[] = {
        {"year of qint64 max", Date(kMax64, 1, 1), kLast},
        {"year of qint64 min", Date(kMin64, 1, 1), kFirst},
        {"month of qint64 max", Date(2026, kMax64, 1), kLast},
        {"month of qint64 min", Date(2026, kMin64, 1), kFirst},
        {"day of qint64 max", Date(2026, 1, kMax64), kLast},
        {"day of qint64 min", Date(2026, 1, kMin64), kFirst},
        {"hour of qint64 max", Date(2026, 1, 1, kMax64), kLast},
        {"second of qint64 min", Date(2026, 1, 1, 0, 0, kMin64), kFirst},
        {"every field at its max", Date(kMax64, kMax64, kMax64, kMax64, kMax64, kMax64), kLast},
        {"SetYear int max", with([](Date& d) { d.SetYear(kMaxInt); }), kLast},
        {"SetMonth int min", with([](Date& d) { d.SetMonth(kMinInt); }), kFirst},
        {"SetDay qint64 max", with([](Date& d) { d.SetDay(kMax64); }), kLast},
        {"SetHour int max + 12", with([](Date& d) { d.SetHour(qint64(kMaxInt) + 12); }),
         "247010-1-22 19:30:20"},
        {"SetHour qint64 max", with([](Date& d) { d.SetHour(kMax64); }), kLast},
        {"SetMinute qint64 min", with([](Date& d) { d.SetMinute(kMin64); }), kFirst},
        {"SetSecond qint64 max", with([](Date& d) { d.SetSecond(kMax64); }), kLast},
        {"SetTotalSeconds NaN", with([](Date& d) { d.SetTotalSeconds(std::nan("")); }),
         "2026-4-15 10:30:20"},
        {"SetTotalSeconds +inf",
         with([](Date& d) { d.SetTotalSeconds(std::numeric_limits<double>::infinity()); }), kLast},
        {"SetTotalSeconds -inf",
         with([](Date& d) { d.SetTotalSeconds(-std::numeric_limits<double>::infinity()); }),
         kFirst},
        {"SetTotalSeconds 1e300", with([](Date& d) { d.SetTotalSeconds(1e300); }), kLast},
        {"SetTotalSeconds -1e300", with([](Date& d) { d.SetTotalSeconds(-1e300); }), kFirst},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateText(c.date).toStdString(), c.expected) << c.what;
        // TotalSeconds must stay finite for every case, clamped ones included.
        EXPECT_TRUE(std::isfinite(c.date.TotalSeconds())) << c.what;
    }
}

TEST(NumberExtremesTest, TimeAndDateChecksRefuseExtremesWithoutOverflow)
{
    // An hour parsed above the int range saturates at 2147483647, and PM adds 12 to make
    // 2147483659. So "99999999999" gives the same text as "2147483647", and the minute is padded
    // to "05".
    EXPECT_EQ(Globals::Time12StrTo24Str("2147483647", "5", false).toStdString(), "214748365905");
    // In AM a negative hour is passed through unchanged, and the minute is printed as it was
    // parsed.
    EXPECT_EQ(Globals::Time12StrTo24Str("-2147483648", "-2147483648", true).toStdString(),
              "-2147483648-2147483648");
    EXPECT_EQ(Globals::Time12StrTo24Str("99999999999", "0", false).toStdString(), "214748365900");
    // Each int extreme is refused in every field of both checks.
    for (const int n : {kMaxInt, kMinInt}) {
        EXPECT_FALSE(Globals::ValidTime(n, 0, false)) << n;
        EXPECT_FALSE(Globals::ValidTime(0, n, false)) << n;
        EXPECT_FALSE(Globals::ValidDate(n, 1, 2026)) << n;
        EXPECT_FALSE(Globals::ValidDate(1, n, 2026)) << n;
        EXPECT_FALSE(Globals::ValidDate(1, 1, n)) << n;
        EXPECT_FALSE(Globals::ValidDate(n, n, n)) << n;
    }
    // A real leap day still passes, so the refusals above are not a blanket failure.
    EXPECT_TRUE(Globals::ValidDate(29, 2, 2024));
}
