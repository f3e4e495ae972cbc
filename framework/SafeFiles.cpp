#include "framework/SafeFiles.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

void onFileSizeLimit(int) {}

// The folder that holds path.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

FileContent ReadSmallFile(const QString& path, qsizetype maxSize)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0)
        return {errno == ENOENT ? FileState::Missing : FileState::Unusable, {}, errno};
    if (!S_ISREG(st.st_mode))
        return {FileState::Unusable, {}};
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {errno == ENOENT ? FileState::Missing : FileState::Unusable, {}, errno};
    FileContent file;
    file.state = FileState::Regular;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {FileState::Unusable, {}, error};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {FileState::Unusable, {}};
    }
    // One byte past the cap tells a file that is too large.
    QByteArray& buf = file.bytes;
    buf.resize(qsizetype(qMin<qint64>(st.st_size, maxSize)) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == buf.size()) {
            if (buf.size() > maxSize)
                break;
            buf.resize(qMin(buf.size() * 2, maxSize + 1));
        }
        const ssize_t n = ::read(fd, buf.data() + got, size_t(buf.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return {FileState::Unusable, {}, error};
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    buf.truncate(got);
    if (got > maxSize) {
        buf.truncate(maxSize);
        file.state = FileState::TooLarge;
    }
    return file;
}

QByteArray AtomicWriteTemp(const QByteArray& target)
{
    return target + ".tmp";
}

// The temporary file has one fixed name, so a write killed half-way leaves one stray file at
// most, which the next write replaces; callers serialise their writes (LockFolder). Every write
// is checked: a short write (a full disk, a file size limit) fails the whole save.
int WriteAtomically(const QByteArray& target, const QByteArray& content)
{
    CatchFileSizeSignal();
    const QByteArray temp = AtomicWriteTemp(target);
    ::unlink(temp.constData());
    const int fd =
        ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    KeepOwner(fd, target);
    int error = 0;
    qsizetype done = 0;
    while (!error && done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            done += n;
        else
            error = n < 0 ? errno : ENOSPC;
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.constData(), target.constData()) != 0)
        error = errno;
    if (error)
        ::unlink(temp.constData());
    return error;
}

void KeepOwner(int fd, const QByteArray& target)
{
    // A save run as root must not leave the user a file of root's.
    struct stat old = {};
    if (::stat(target.constData(), &old) != 0) {
        TakeFolderOwner(fd, folderOf(target));
        return;
    }
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        ::fchown(fd, uid_t(-1), old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
}

void TakeFolderOwner(int fd, const QByteArray& folder)
{
    struct stat st = {};
    if (::geteuid() == 0 && ::stat(folder.constData(), &st) == 0)
        ::fchown(fd, st.st_uid, st.st_gid);
}

FolderLock LockFolder(const QString& folder, int waitMs, int& fd)
{
    fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FolderLock::Unsupported;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return FolderLock::Held;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waited.elapsed() > waitMs) {
            const FolderLock result =
                errno == EWOULDBLOCK ? FolderLock::Busy : FolderLock::Unsupported;
            ::close(fd);
            fd = -1;
            return result;
        }
        const timespec pause = {0, 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

QString WriteErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission to write there is denied");
    case EFBIG:
        return QStringLiteral("the file size limit was reached");
    case ENOTDIR:
        return QStringLiteral("a file stands where a folder should be");
    case EISDIR:
        return QStringLiteral("a folder stands where a file should be");
    default:
        return ErrorText(error);
    }
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

void CatchFileSizeSignal()
{
    // A write past the file size limit raises SIGXFSZ, which would end the program; with a
    // handler the write fails with EFBIG instead and the old file stays. A handler rather than
    // SIG_IGN, so that the programs the application starts do not inherit an ignored signal.
    static const bool installed = [] {
        struct sigaction current = {};
        if (sigaction(SIGXFSZ, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
            current.sa_handler != SIG_DFL)
            return false;
        struct sigaction action = {};
        action.sa_handler = onFileSizeLimit;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        return sigaction(SIGXFSZ, &action, nullptr) == 0;
    }();
    Q_UNUSED(installed);
}

} // namespace fw
