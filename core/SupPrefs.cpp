#include "core/SupPrefs.h"

#include "core/Globals.h"
#include "framework/Application.h"
#include "framework/Date.h"
#include "framework/Files.h"
#include "framework/Text.h"

#include <QByteArrayView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SupPrefs {

namespace {

const QString kFolderName = QStringLiteral("Brackenvale");

// 48 short lines need a few kilobytes; anything past this is not a settings file of ours.
constexpr qsizetype kMaxFileSize = 1024 * 1024;
// How long a writer waits for another one to finish before its own write is given up.
constexpr int kLockWaitMs = 5000;

// One line of the file. A rewrite writes every line it did not change exactly as it was read,
// a line without "=" too.
struct Record
{
    QByteArray key;
    QByteArray value;
    bool hasValue = false;
    QByteArray line; // the whole line, without its line end
};

// The settings file's path, named after the executable.
QString prefsPath()
{
    QString name = QFileInfo(fw::Application::ExecutableFile()).fileName();
    for (const char* suffix : {".EXE", ".exe", ".Debug"})
        name = fw::ReplaceAll(name, QString::fromLatin1(suffix), QString());
    return fw::Application::PreferencesFolder() + u'/' + kFolderName + u'/' + name +
           QStringLiteral(".prefs");
}

// Why the settings could not be written, in plain words for the user.
QString reasonFor(int error)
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
        return QString::fromLocal8Bit(std::strerror(error)).toLower();
    }
}

// The path as the user knows it: the home folder written as "~".
QString displayPath(const QString& path)
{
    const QString home = fw::HomeFolder();
    if (home.size() > 1 && (path.startsWith(home + u'/')))
        return u'~' + path.mid(home.size());
    return path;
}

QString failureMessage(const QString& reason)
{
    return QStringLiteral("Vellomar could not save its settings to %1: %2.")
        .arg(displayPath(prefsPath()), reason);
}

// Why a file that is there could not be read: the system's own words.
QString readReasonFor(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

// Creates the settings folder when it is missing; the reason when it cannot be made.
QString makeFolder(const QString& path)
{
    int error = 0;
    if (fw::MakePrivateFolders(QFileInfo(path).path(), &error))
        return {};
    return reasonFor(error);
}

// What reading the settings file found.
enum class FileState {
    Missing,  // nothing there: reads find nothing, a write creates the file
    Regular,  // read whole; may be rewritten
    TooLarge, // read up to the cap; never rewritten
    Unusable, // not a regular file, or unreadable: reads as no file, never written over
};

struct FileContent
{
    FileState state = FileState::Missing;
    QByteArray bytes;
    int error = 0; // why an existing file could not be read; 0 when it is no regular file
};

// Reads the settings file without ever blocking: a FIFO or a device is never opened for good,
// and no more than the cap is read.
FileContent readFile(const QString& path)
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
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {FileState::Unusable, {}};
    }
    // One byte past the cap tells a file that is too large.
    QByteArray& buf = file.bytes;
    buf.resize(qsizetype(qMin<qint64>(st.st_size, kMaxFileSize)) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == buf.size()) {
            if (buf.size() > kMaxFileSize)
                break;
            buf.resize(qMin(buf.size() * 2, kMaxFileSize + 1));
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
    if (got > kMaxFileSize) {
        // Only whole lines within the cap count: a value cut short would read as another one.
        buf.truncate(kMaxFileSize);
        qsizetype lastEnd = kMaxFileSize - 1;
        while (lastEnd >= 0 && buf[lastEnd] != '\n' && buf[lastEnd] != '\r')
            --lastEnd;
        buf.truncate(lastEnd + 1);
        file.state = FileState::TooLarge;
    }
    return file;
}

// Calls f with each line of the content, without its line end, until f returns false. LF,
// CRLF and a lone CR each end a line; a UTF-8 byte-order mark at the start is no part of the
// first line, and a line end at the end of the content starts no further line.
template <typename F> void forEachLine(QByteArrayView content, F&& f)
{
    qsizetype i = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype n = content.size();
    const char* data = content.data();
    while (i < n) {
        qsizetype end = i;
        while (end < n && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (!f(content.sliced(i, end - i)))
            return;
        i = end + ((end + 1 < n && data[end] == '\r' && data[end + 1] == '\n') ? 2 : 1);
    }
}

// A key to look for. Most keys and most lines are ASCII; they are compared without decoding.
class Key
{
public:
    explicit Key(const QString& text) : m_text(text), m_utf8(text.toUtf8())
    {
        m_ascii = isAscii(m_utf8);
    }

    bool matches(QByteArrayView candidate) const
    {
        if (m_ascii && isAscii(candidate)) {
            return candidate.size() == m_utf8.size() &&
                   qstrnicmp(candidate.data(), candidate.size(), m_utf8.constData(),
                             m_utf8.size()) == 0;
        }
        return fw::TextEquals(QString::fromUtf8(candidate), m_text);
    }

private:
    static bool isAscii(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            if (uchar(c) >= 0x80)
                return false;
        }
        return true;
    }

    QString m_text;
    QByteArray m_utf8;
    bool m_ascii = true;
};

Record parseLine(QByteArrayView line)
{
    Record r;
    r.line = line.toByteArray();
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) {
        r.key = line.toByteArray();
        return r;
    }
    r.key = line.first(eq).toByteArray();
    const QByteArrayView rest = line.sliced(eq + 1);
    const qsizetype second = rest.indexOf('=');
    r.value = (second < 0 ? rest : rest.first(second)).toByteArray();
    r.hasValue = true;
    return r;
}

std::vector<Record> parseRecords(QByteArrayView content)
{
    std::vector<Record> records;
    forEachLine(content, [&records](QByteArrayView line) {
        records.push_back(parseLine(line));
        return true;
    });
    return records;
}

// The value of the first line whose key matches; a line without "=" that equals the key ends
// the search with the empty text.
QString findValue(QByteArrayView content, const Key& key)
{
    QString found;
    forEachLine(content, [&](QByteArrayView line) {
        const qsizetype eq = line.indexOf('=');
        if (!key.matches(eq < 0 ? line : line.first(eq)))
            return true;
        if (eq >= 0) {
            const Record r = parseLine(line);
            found = QString::fromUtf8(r.value);
        }
        return false;
    });
    return found;
}

Record makeRecord(const QByteArray& key, const QByteArray& value)
{
    return {key, value, true, key + '=' + value};
}

// A value stays on its line: each line break in it (CRLF, LF or CR) is written as a space.
QByteArray oneLine(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    bytes.replace("\r\n", " ");
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

// Stores a record where a read looks for it: in the first record whose key matches, or, when
// that first match is a line without "=", in a new record just before that line (which is kept
// as it is), or else in a new record at the end.
void putRecord(std::vector<Record>& records, const QString& key, const QString& value)
{
    const Key wanted(key);
    const QByteArray bytes = oneLine(value);
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (!wanted.matches(it->key))
            continue;
        if (it->hasValue)
            *it = makeRecord(it->key, bytes);
        else
            records.insert(it, makeRecord(key.toUtf8(), bytes));
        return;
    }
    records.push_back(makeRecord(key.toUtf8(), bytes));
}

QString recordValue(const std::vector<Record>& records, const QString& key)
{
    const Key wanted(key);
    for (const Record& r : records) {
        if (wanted.matches(r.key))
            return r.hasValue ? QString::fromUtf8(r.value) : QString();
    }
    return {};
}

QByteArray serialise(const std::vector<Record>& records)
{
    QByteArray content;
    for (const Record& r : records)
        content += r.line + '\n';
    return content;
}

void onFileSizeLimit(int) {}

// The file a rewrite replaces: the settings file, or the file its link points at, also one
// that does not exist yet.
QByteArray writeTarget(const QString& path)
{
    const QString resolved = fw::LinkTarget(path);
    return QFile::encodeName(resolved.isEmpty() ? path : resolved);
}

// Writes the whole file beside the old one and renames it over it, so that a failed or
// interrupted write never leaves an empty or half-written settings file. Every write is
// checked: a short write (a full disk, a file size limit) fails the whole save. The temporary
// file has one fixed name, so a save killed half-way leaves one stray file at most, which the
// next save replaces; only the lock holder writes it.
//
// The result is empty when the file was written, else the reason it was not.
QString writeAtomically(const QByteArray& target, const QByteArray& content)
{
    CatchFileSizeSignal();
    if (content.size() > kMaxFileSize)
        return QStringLiteral("the settings would grow past 1 MiB, more than is ever read back");
    const QByteArray temp = target + ".tmp";
    ::unlink(temp.constData());
    const int fd =
        ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno != EEXIST)
            return reasonFor(errno);
        return QStringLiteral("%1 is in the way and cannot be replaced")
            .arg(displayPath(QFile::decodeName(temp)));
    }
    // The new file takes the old one's owner and group where this user may give them (a save
    // run as root must not leave the user a file of root's), then its mode, which a change of
    // owner may have cut.
    struct stat old = {};
    if (::stat(target.constData(), &old) == 0) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            ::fchown(fd, uid_t(-1), old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    }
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
    if (!error)
        return {};
    ::unlink(temp.constData());
    return reasonFor(error);
}

// The writers' lock: an advisory lock on the settings folder itself, so that no lock file is
// left beside the settings. Busy when another writer held it too long; a file system without
// such locks leaves writers unserialised rather than unable to save.
enum class Lock { Held, Unsupported, Busy };

Lock lockFolder(const QString& folder, int& fd)
{
    fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Lock::Unsupported;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Lock::Held;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waited.elapsed() > kLockWaitMs) {
            const Lock result = errno == EWOULDBLOCK ? Lock::Busy : Lock::Unsupported;
            ::close(fd);
            fd = -1;
            return result;
        }
        const timespec pause = {0, 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

// The state of the running batch: the records as the gathered writes left them.
struct Gathered
{
    int lockFd = -1;
    bool writable = false; // the file may be created or replaced
    QString refusal;       // else why not, for the user
    bool dirty = false;
    QByteArray target;
    std::vector<Record> records;

    ~Gathered()
    {
        if (lockFd >= 0)
            ::close(lockFd); // releases the lock
    }
};

// The text's number when it lies in low..high, else the fallback.
int numberIn(const QString& text, int low, int high, int fallback)
{
    const int number = fw::ValInt(text);
    return number < low || number > high ? fallback : number;
}

std::unique_ptr<Gathered> g_gathered;
QString g_lastFailure;

} // namespace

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

Batch::Batch()
{
    if (g_gathered)
        return;
    m_owner = true;
    g_gathered = std::make_unique<Gathered>();
    Gathered& g = *g_gathered;
    const QString path = prefsPath();
    g.refusal = makeFolder(path);
    if (!g.refusal.isEmpty())
        return;
    if (lockFolder(QFileInfo(path).path(), g.lockFd) == Lock::Busy) {
        g.refusal = QStringLiteral("another program kept them locked for too long");
        return;
    }
    FileContent file = readFile(path);
    switch (file.state) {
    case FileState::Missing:
        g.writable = true;
        g.target = writeTarget(path);
        break;
    case FileState::Regular:
        g.target = writeTarget(path);
        // A file the user may not write keeps its protection: the rename would pass it by.
        g.writable = ::access(g.target.constData(), W_OK) == 0;
        if (!g.writable)
            g.refusal = reasonFor(errno);
        g.records = parseRecords(file.bytes);
        break;
    case FileState::TooLarge:
        g.refusal = QStringLiteral("the file is larger than 1 MiB, more than a settings file "
                                   "can be");
        break;
    case FileState::Unusable:
        g.refusal =
            file.error
                ? QStringLiteral("the file cannot be read (%1)").arg(readReasonFor(file.error))
                : QStringLiteral("it is not a plain file that Vellomar can read");
        break;
    }
}

Batch::~Batch()
{
    Commit();
}

QString Batch::Commit()
{
    if (!m_owner)
        return {};
    m_owner = false;
    const std::unique_ptr<Gathered> g = std::move(g_gathered);
    if (!g->dirty)
        return {};
    const QString reason =
        g->writable ? writeAtomically(g->target, serialise(g->records)) : g->refusal;
    g_lastFailure = reason.isEmpty() ? QString() : failureMessage(reason);
    return g_lastFailure;
}

QString LastWriteFailure()
{
    return g_lastFailure;
}

QString ReadFailure()
{
    const FileContent file = readFile(prefsPath());
    if (file.state != FileState::Unusable || !file.error)
        return {};
    return QStringLiteral("Vellomar could not read its settings from %1: %2.")
        .arg(displayPath(prefsPath()), readReasonFor(file.error));
}

QString PrefFileName()
{
    const QString path = prefsPath();
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QFileInfo(path).absoluteFilePath();
}

QString GetPref(const QString& key)
{
    if (g_gathered && g_gathered->writable)
        return recordValue(g_gathered->records, key);
    const FileContent file = readFile(prefsPath());
    if (file.state == FileState::Missing || file.state == FileState::Unusable)
        return {};
    return findValue(file.bytes, Key(key));
}

void PutPref(const QString& key, const QString& value)
{
    Batch batch; // joins the running batch, or makes this one write a batch of its own
    g_gathered->dirty = true;
    if (g_gathered->writable)
        putRecord(g_gathered->records, key, value);
}

QString WriteFirstRunDefaults()
{
    // Held from the first key to the last, so that two first runs at once never mix.
    Batch batch;
    const QString t = QStringLiteral("True");
    const QString f = QStringLiteral("False");
    PutPref(QStringLiteral("FirstTime"), t);
    PutPref(QStringLiteral("ShowPrefsOnStart"), t);
    PutPref(QStringLiteral("AddToLogInItems"), f);
    PutPref(QStringLiteral("Confirm"), t);
    PutPref(QStringLiteral("Beep"), t);
    PutPref(QStringLiteral("BeepMore"), f);
    PutPref(QStringLiteral("AutoClose"), f);
    PutPref(QStringLiteral("AutoCloseMin"), QStringLiteral("0"));
    PutPref(QStringLiteral("AutoCloseSec"), QStringLiteral("45"));
    PutPref(QStringLiteral("Prevent"), f);
    PutPref(QStringLiteral("Cancel"), f);
    PutPref(QStringLiteral("AskWhenManual"), t);

    const fw::Date now;
    const QString time = Globals::Time24To24Str(now.Hour(), now.Minute());
    for (const char* word : kEntryWords) {
        const QString x = QString::fromLatin1(word);
        PutPref(x, f);
        PutPref(x + QStringLiteral("Action"), QStringLiteral("0"));
        PutPref(x + QStringLiteral("Time"), time);
        if (x == QLatin1String("On")) {
            PutPref(QStringLiteral("OnDay"), fw::Str(now.Day()));
            PutPref(QStringLiteral("OnMonth"), fw::Str(now.Month()));
            PutPref(QStringLiteral("OnYear"), fw::Str(now.Year()));
        }
    }
    return batch.Commit();
}

bool IsOn(const QString& key)
{
    return fw::TextEquals(GetPref(key), QStringLiteral("True"));
}

bool IsOff(const QString& key)
{
    return fw::TextEquals(GetPref(key), QStringLiteral("False"));
}

int AutoCloseMinutes(const QString& text)
{
    return numberIn(text, 0, 59, 0);
}

int AutoCloseSeconds(const QString& text)
{
    return numberIn(text, 5, 59, 45);
}

} // namespace SupPrefs
