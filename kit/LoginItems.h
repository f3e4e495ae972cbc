#pragma once

#include <QString>

// The user's login items, kept as XDG autostart entries: a bundle is listed by the file
// $XDG_CONFIG_HOME/autostart/<name>.desktop, which starts the bundle's executable. Failures
// are reported only through the results, which the program may ignore.
namespace kit::LoginItems {

// Lists the bundle (<folder>/<name>.app): writes its autostart entry, through a link when the
// entry is one; false when it could not.
bool AddFile(const QString& bundle);

// Takes the bundle off the list: deletes its entry, but only an entry that starts the bundle's
// executable (one this program wrote), never a user's own file of that name; false when such
// an entry stays behind.
bool RemoveFile(const QString& bundle);

// The autostart entry's path for the bundle.
QString EntryPath(const QString& bundle);

// The Exec value that runs program with no arguments, quoted and escaped so that no character
// of the path can change the command.
QString ExecValue(const QString& program);

} // namespace kit::LoginItems
