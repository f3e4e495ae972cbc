#pragma once

#include <QString>

// Where the user's own files are, and the folders they are made in.
namespace fw {

// The user's home folder: $HOME, or the home of the user's passwd entry when HOME is unset,
// empty or relative; the root folder when neither names one.
QString HomeFolder();

// The XDG config home: $XDG_CONFIG_HOME when it is absolute, else ~/.config.
QString ConfigFolder();

// The path a write to path lands on: path with its own symbolic links followed, hop by hop,
// also to a target that does not exist yet. path itself when it is no link; empty for a loop.
QString LinkTarget(const QString& path);

// The path as the user knows it: the home folder written as "~".
QString DisplayPath(const QString& path);

// Creates folder and every missing folder above it, each readable by its owner only, as the
// XDG base directory rules ask; existing folders keep their modes. Run as root, each new folder
// takes the owner and group of the folder it is made in. On failure, errno's value is left in
// *error.
bool MakePrivateFolders(const QString& folder, int* error = nullptr);

} // namespace fw
