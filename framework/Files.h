#pragma once

#include <QString>

// File-system steps the settings store and the login items share.
namespace fw {

// The user's home folder: $HOME, or the home of the user's passwd entry when HOME is unset,
// empty or relative (never "/" by default).
QString HomeFolder();

// The path a write to path lands on: path with its own symbolic links followed, hop by hop,
// also to a target that does not exist yet. path itself when it is no link; empty for a loop.
QString LinkTarget(const QString& path);

// Creates folder and every missing folder above it, each readable by its owner only, as the
// XDG base directory rules ask; existing folders keep their modes. On failure, errno's value
// is left in *error and the folder that could not be made in *where.
bool MakePrivateFolders(const QString& folder, int* error = nullptr, QString* where = nullptr);

} // namespace fw
