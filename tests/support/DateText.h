#pragma once

#include "framework/Date.h"

#include <QString>

// A date's fields as "Y-M-D h:m:s", for comparing in tests.
inline QString DateText(const fw::Date& d)
{
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.Year())
        .arg(d.Month())
        .arg(d.Day())
        .arg(d.Hour())
        .arg(d.Minute())
        .arg(d.Second());
}
