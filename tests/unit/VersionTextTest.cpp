/*
 * Checks Globals::GetVersionStr: the minor part is padded to at least two digits without ever
 * being cut, and the no-argument form matches the version macros the build defines.
 */
#include "core/Globals.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionText, MinorAlwaysHasAtLeastTwoDigits)
{
    struct Case
    {
        int major, minor;
        const char* text;
    } cases[] = {{1, 5, "1.05"},   {1, 12, "1.12"},   {2, 0, "2.00"},
                 {10, 3, "10.03"}, {1, 100, "1.100"}, {0, 9, "0.09"}};
    for (const Case& c : cases)
        EXPECT_EQ(Globals::GetVersionStr(c.major, c.minor), QString::fromLatin1(c.text))
            << c.major << "." << c.minor;
}

TEST(VersionText, ComesFromTheProjectVersion)
{
    // This file compiles only if the build defines both VELLOMAR_TEST_VERSION macros.
    EXPECT_EQ(Globals::GetVersionStr(),
              Globals::GetVersionStr(VELLOMAR_TEST_VERSION_MAJOR, VELLOMAR_TEST_VERSION_MINOR));
}

} // namespace
