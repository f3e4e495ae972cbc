#pragma once

#include <QString>

#include <array>

// The settings store: one plain text file of key=value lines. Nothing is cached; every read
// reads the file anew and every write rewrites it. A failed read gives the empty text; a failed
// write leaves the file as it was, and its reason is kept for the user (LastWriteFailure).
//
// Only a regular file (links followed, also to a target yet to be made) of at most 1 MiB is
// read; anything else reads as no file and is never written over, and a larger file is read up
// to that size and never rewritten. LF, CRLF and CR all end lines; rewrites use LF and write
// every line they do not change exactly as it was. Writers in every process take an advisory
// lock on the settings folder, so their read-modify-writes never interleave. A new settings
// folder is readable by its owner only.
namespace SupPrefs {

// The eleven schedule entries in their order of precedence; each names its keys X, X + "Action"
// and X + "Time" (and its row of controls in the schedule window).
inline constexpr std::array<const char*, 11> kEntryWords = {
    "Everyday", "Weekdays", "Weekends", "On", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// When the settings file is there but cannot be read (a file of another user, say), the
// message that tells the user which file and why; else empty. Reads then give the empty text.
QString ReadFailure();

// The settings file's full path, or the empty text when it does not exist. Creates nothing.
QString PrefFileName();

// The value of the first record whose key equals key (letter case ignored), else empty.
QString GetPref(const QString& key);

// Stores one record and rewrites the file at once (atomically: the old file stays intact when
// the write fails). Inside a Batch the record is gathered instead. A line break in the value
// is written as a space, so that a value never adds a record.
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
    // Empty when the gathered records reached the file (or there were none); else the
    // message that tells the user which file could not be saved and why.
    QString Commit();

private:
    bool m_owner = false;
};

// The message of the last write that failed, as Batch::Commit gives it; empty when the last
// write reached the file.
QString LastWriteFailure();

// The 48 first-run settings, in file order, from one reading of the clock, in one write; the
// result is Batch::Commit's.
QString WriteFirstRunDefaults();

// A Boolean setting is on when its text equals "True", letter case ignored.
bool IsOn(const QString& key);

// The text is "False", letter case ignored. A confirmation is asked for unless its setting is
// off this way: a missing or damaged setting never turns it off.
bool IsOff(const QString& key);

// The countdown's minutes (0-59, else 0) and seconds (5-59, else 45) of a stored or typed text:
// what the schedule window stores, and how the confirmation reads them back.
int AutoCloseMinutes(const QString& text);
int AutoCloseSeconds(const QString& text);

} // namespace SupPrefs
