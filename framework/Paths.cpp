/*
 * Finds the home and config folders from the environment, falling back when a variable is empty or
 * relative. It also follows a path's symbolic links by hand, shortens paths under home to "~", and
 * creates folder chains one level at a time with owner-only modes. When run as root, each new
 * folder is handed to its parent's owner through TakeFolderOwner.
 */
#include "framework/Paths.h"

#include "framework/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

QString HomeFolder()
{
    // A relative HOME would put the settings wherever the program happened to start.
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return home;
    // The passwd entry counts only when it names a non-empty home folder; the root folder is the
    // last resort.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return QFile::decodeName(entry->pw_dir);
    return QDir::rootPath();
}

QString ConfigFolder()
{
    // A relative XDG_CONFIG_HOME is invalid and must be ignored (XDG base directories), for the
    // same reason as a relative HOME.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return QDir::cleanPath(configHome);
    return HomeFolder() + QStringLiteral("/.config");
}

QString LinkTarget(const QString& path)
{
    // The kernel's own limit on links in one lookup.
    constexpr int kMaxHops = 40;
    QString current = path;
    for (int hop = 0; hop < kMaxHops; ++hop) {
        const QByteArray name = QFile::encodeName(current);
        struct stat st = {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        // The buffer holds at least 256 bytes whatever st_size reports, plus one spare byte so
        // that a filled buffer reveals a cut target.
        QByteArray target(qMax<qint64>(st.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(name.constData(), target.data(), size_t(target.size()));
        // A read that fills the whole buffer may be cut short, so the path reached so far is
        // returned.
        if (n < 0 || n >= target.size())
            return current;
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        // A relative target counts from the link's own folder, uncleaned: /a/b/c pointing to ../d
        // gives /a/b/../d.
        current = QDir::isAbsolutePath(next) ? next : QFileInfo(current).dir().filePath(next);
    }
    // Still a link after every hop: taken as a loop.
    return {};
}

QString DisplayPath(const QString& path)
{
    const QString home = HomeFolder();
    // A home of "/" never matches, and the slash after home keeps /home/al from matching
    // /home/alice; home /home/al and path /home/al/x give ~/x.
    if (home.size() > 1 && (path.startsWith(home + u'/')))
        return u'~' + path.mid(home.size());
    return path;
}

bool MakePrivateFolders(const QString& folder, int* error)
{
    // A relative folder is resolved against the current folder first.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    const auto fail = [&](int code) {
        if (error)
            *error = code;
        return false;
    };
    qsizetype at = 0;
    QByteArray parent = "/";
    while (at >= 0) {
        // Walks each prefix in turn: for /a/b, first "/a", then "/a/b" once no slash is left.
        // Searching from one past the last slash skips the leading one, so "/" is never checked.
        at = clean.indexOf(u'/', at + 1);
        const QString part = at < 0 ? clean : clean.left(at);
        const QByteArray name = QFile::encodeName(part);
        struct stat st = {};
        if (::stat(name.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return fail(ENOTDIR);
            // An existing folder becomes the owner source for the next level down.
            parent = name;
            continue;
        }
        if (errno != ENOENT)
            return fail(errno);
        if (::mkdir(name.constData(), 0700) != 0) {
            // EEXIST means the folder appeared since the stat; it is kept as it is, and its owner
            // is not changed.
            if (errno != EEXIST)
                return fail(errno);
        } else if (::geteuid() == 0) {
            // Opened without following a link, so that the owner goes to the folder made here.
            const int fd =
                ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                return fail(errno);
            // The change of owner may fail; the folder stays.
            TakeFolderOwner(fd, parent);
            ::close(fd);
        }
        parent = name;
    }
    return true;
}

} // namespace fw
