/*
 * Routes every request for the current time through an installed clock, else the system clock.
 */
#include "framework/Clock.h"

namespace fw {

namespace {
Clock* g_clock = nullptr;
}

QDateTime Clock::currentDateTime()
{
    return g_clock ? g_clock->now() : QDateTime::currentDateTime();
}

void Clock::setInstance(Clock* clock)
{
    g_clock = clock;
}

} // namespace fw
