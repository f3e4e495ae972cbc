#pragma once

#include <QByteArray>
#include <QString>

// Reading and replacing a small file of the user's without harm to it, and telling in plain
// words why that failed.
namespace fw {

// What reading a small file found.
enum class FileState {
    Missing,  // nothing there
    Regular,  // read whole
    TooLarge, // more than the cap: its first bytes up to the cap
    Unusable, // not a regular file, or unreadable
};

struct FileContent
{
    FileState state = FileState::Missing;
    QByteArray bytes;
    int error = 0; // why an existing file could not be read; 0 when it is no regular file
};

// Reads a regular file of at most maxSize bytes without ever blocking: a FIFO or a device is
// never opened for good.
FileContent ReadSmallFile(const QString& path, qsizetype maxSize);

// The name of the temporary file WriteAtomically writes beside target.
QByteArray AtomicWriteTemp(const QByteArray& target);

// Writes content beside target and renames it over it, so that a failed or interrupted write
// never leaves an empty or half-written file. The new file keeps the old one's owner, group and
// mode where this user may set them (KeepOwner). 0 when the file was written, else errno's
// value; EEXIST when the temporary file is in the way and cannot be replaced.
int WriteAtomically(const QByteArray& target, const QByteArray& content);

// Gives the new file open at fd, on its way to replace target, the old file's owner and group
// where this user may give them, and then its mode, which a change of owner may clear. Run as
// root, a file with no old one to replace takes the owner and group of target's folder instead.
void KeepOwner(int fd, const QByteArray& target);

// Run as root, gives the file or folder open at fd the owner and group of folder, the one it
// was made in: what root makes in a user's folders (sudo -E) stays the user's. Does nothing for
// any other user.
void TakeFolderOwner(int fd, const QByteArray& folder);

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
