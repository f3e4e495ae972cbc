#pragma once

#include <QString>

#include <array>

// The settings store: one plain text file of key=value lines. Nothing is cached; every read
// reads the file anew and every write rewrites it. Failures are silent: a failed read gives the
// empty text and a failed write leaves the file as it was.
namespace SupPrefs {

// The eleven schedule entries in their order of precedence; each names its keys X, X + "Action"
// and X + "Time" (and its row of controls in the schedule window).
inline constexpr std::array<const char*, 11> kEntryWords = {
    "Everyday", "Weekdays", "Weekends", "On", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The settings file's full path, or the empty text when it does not exist.
QString PrefFileName();

// The value of the first record whose key equals key (letter case ignored), else empty.
QString GetPref(const QString& key);

// Stores one record and rewrites the file at once (atomically: the old file stays intact when
// the write fails).
void PutPref(const QString& key, const QString& value);

// The 48 first-run settings, in file order, from one reading of the clock.
void WriteFirstRunDefaults();

// A Boolean setting is on when its text equals "True", letter case ignored.
bool IsOn(const QString& key);

} // namespace SupPrefs
