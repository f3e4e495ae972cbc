#pragma once

#include <QByteArray>
#include <QString>

// File-system steps the settings store and the login items share: finding the files, reading
// and replacing them safely, and saying in plain words why that failed.
namespace fw {

// The user's home folder: $HOME, or the home of the user's passwd entry when HOME is unset,
// empty or relative (never "/" by default).
QString HomeFolder();

// The path a write to path lands on: path with its own symbolic links followed, hop by hop,
// also to a target that does not exist yet. path itself when it is no link; empty for a loop.
QString LinkTarget(const QString& path);

// Creates folder and every missing folder above it, each readable by its owner only, as the
// XDG base directory rules ask; existing folders keep their modes. On failure, errno's value
// is left in *error.
bool MakePrivateFolders(const QString& folder, int* error = nullptr);

// The path as the user knows it: the home folder written as "~".
QString DisplayPath(const QString& path);

// What reading a small file found.
enum class FileState {
    Missing,  // nothing there
    Regular,  // read whole
    TooLarge, // read up to the cap, in whole lines
    Unusable, // not a regular file, or unreadable
};

struct FileContent
{
    FileState state = FileState::Missing;
    QByteArray bytes;
    int error = 0; // why an existing file could not be read; 0 when it is no regular file
};

// Reads a regular file of at most maxSize bytes without ever blocking: a FIFO or a device is
// never opened for good. A larger file is read up to the last line end within the cap.
FileContent ReadSmallFile(const QString& path, qsizetype maxSize);

// The name of the temporary file WriteAtomically writes beside target.
QByteArray AtomicWriteTemp(const QByteArray& target);

// Writes content beside target and renames it over it, so that a failed or interrupted write
// never leaves an empty or half-written file. The new file keeps the old one's owner, group and
// mode where this user may set them. 0 when the file was written, else errno's value; EEXIST
// when the temporary file is in the way and cannot be replaced.
int WriteAtomically(const QByteArray& target, const QByteArray& content);

// An advisory lock on a folder itself, so that no lock file is left in it. Busy when another
// holder kept it longer than waitMs; a file system without such locks gives Unsupported. While
// held, fd is open; closing it releases the lock.
enum class FolderLock { Held, Unsupported, Busy };
FolderLock LockFolder(const QString& folder, int waitMs, int& fd);

// Why a file could not be written, in plain words for the user.
QString WriteErrorText(int error);

// errno's value in the system's own words, in lower case: why a file could not be read.
QString ErrorText(int error);

// Makes a write past the file size limit fail instead of ending the program. Called at start,
// before anything is written.
void CatchFileSizeSignal();

} // namespace fw
