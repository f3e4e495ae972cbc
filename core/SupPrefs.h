#pragma once

#include <QString>

#include <array>

// The settings store: one plain text file of key=value lines. Nothing is cached; every read
// reads the file anew and every write rewrites it. Failures are silent: a failed read gives the
// empty text and a failed write leaves the file as it was.
//
// Only a regular file (links followed) of at most 1 MiB is read; anything else reads as no
// file and is never written over, and a larger file is read up to that size and never
// rewritten. LF, CRLF and CR all end lines; rewrites use LF. Writers in every process take an
// advisory lock on the settings folder, so their read-modify-writes never interleave.
namespace SupPrefs {

// The eleven schedule entries in their order of precedence; each names its keys X, X + "Action"
// and X + "Time" (and its row of controls in the schedule window).
inline constexpr std::array<const char*, 11> kEntryWords = {
    "Everyday", "Weekdays", "Weekends", "On", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The settings file's full path, or the empty text when it does not exist. Creates nothing.
QString PrefFileName();

// The value of the first record whose key equals key (letter case ignored), else empty.
QString GetPref(const QString& key);

// Stores one record and rewrites the file at once (atomically: the old file stays intact when
// the write fails). Inside a Batch the record is gathered instead.
void PutPref(const QString& key, const QString& value);

// Gathers the PutPref calls made while it lives into one rewrite of the file: the writers' lock
// is held and the file read once when it is made, and the gathered records reach the disk in
// one atomic write at Commit() or when it goes out of scope. The file then holds what the same
// calls made one by one would have left; GetPref meanwhile reads the gathered records. A Batch
// made while another lives joins it.
class Batch
{
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Writes what was gathered and releases the lock; later PutPref calls write one by one.
    void Commit();

private:
    bool m_owner = false;
};

// The 48 first-run settings, in file order, from one reading of the clock, in one write.
void WriteFirstRunDefaults();

// A Boolean setting is on when its text equals "True", letter case ignored.
bool IsOn(const QString& key);

} // namespace SupPrefs
