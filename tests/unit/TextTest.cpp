/*
 * Checks the fw text helpers. Val reads a leading number, ValInt truncates toward zero and clamps
 * to the int range, Str and Format turn numbers and flags into text, and the comparison helpers
 * ignore letter case.
 */
#include "framework/Text.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(TextTest, ValTakesTheLeadingNumber)
{
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},       {"abc", 0}, {"42", 42},     {"07", 7},     {"-3", -3}, {"+5", 5},
        {"12abc", 12}, {" 9", 9},  {"3.75", 3.75}, {"1e3", 1000}, {"2e", 2},  {"-", 0},
        {".5", 0.5},   {"5.", 5},  {"1=2", 1},     {"0930", 930}, {"٣", 0}, // only ASCII digits
                                                                            // count
    };
    // Val skips leading spaces, then reads a sign, digits, a fraction and an exponent, stopping at
    // the first character that does not fit: "2e" gives 2, "1=2" gives 1, and a non-ASCII digit
    // gives 0.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(TextTest, ValIntTruncatesAndClamps)
{
    EXPECT_EQ(ValInt("7.9"), 7);
    EXPECT_EQ(ValInt("-7.9"), -7);
    // Values beyond int clamp to its limits instead of wrapping.
    EXPECT_EQ(ValInt("99999999999"), 2147483647);
    EXPECT_EQ(ValInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(ValInt("x"), 0);
}

TEST(TextTest, StrAndFormat)
{
    EXPECT_EQ(Str(45), "45");
    EXPECT_EQ(Str(-3), "-3");
    EXPECT_EQ(Str(true), "True");
    EXPECT_EQ(Str(false), "False");
    // Format pads to the width of the "00" pattern but never truncates, and a minus sign goes
    // before the padding, as in -5 giving "-05".
    EXPECT_EQ(Format(0, "00"), "00");
    EXPECT_EQ(Format(5, "00"), "05");
    EXPECT_EQ(Format(59, "00"), "59");
    EXPECT_EQ(Format(111, "00"), "111");
    EXPECT_EQ(Format(-5, "00"), "-05");
}

TEST(TextTest, Titlecase)
{
    EXPECT_EQ(Titlecase("log off"), "Log Off");
    EXPECT_EQ(Titlecase("shut down"), "Shut Down");
    EXPECT_EQ(Titlecase("SLEEP"), "Sleep");
    EXPECT_EQ(Titlecase(""), "");
}

TEST(TextTest, ComparisonsIgnoreLetterCase)
{
    EXPECT_TRUE(TextEquals("True", "tRUE"));
    EXPECT_FALSE(TextEquals("True", "True "));
    // InStr returns a 1-based position, or 0 when there is no match; with a start of 2 it skips
    // the match at 1 and finds the one at 4.
    EXPECT_EQ(InStr("edEverydayHour", "hour"), 11);
    EXPECT_EQ(InStr("edEverydayMin", "hour"), 0);
    EXPECT_EQ(InStr("abcabc", "ABC", 2), 4);
    // ReplaceAll matches ignoring letter case and removes every occurrence.
    EXPECT_EQ(ReplaceAll("Vellomar.EXE.debug", ".exe", ""), "Vellomar.debug");
    EXPECT_EQ(ReplaceAll("a.Exe.exe", ".EXE", ""), "a");
}
