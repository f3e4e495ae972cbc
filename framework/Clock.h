#pragma once

#include <QDateTime>

namespace fw {

// The one source of "now" for the whole program, so tests can move time at will.
class Clock
{
public:
    virtual ~Clock() = default;

    // Local wall-clock time.
    static QDateTime currentDateTime();

    // Installs a clock (not owned); nullptr restores the system clock.
    static void setInstance(Clock* clock);

protected:
    virtual QDateTime now() const = 0;
};

} // namespace fw
