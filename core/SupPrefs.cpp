#include "core/SupPrefs.h"

#include "core/Globals.h"
#include "framework/Application.h"
#include "framework/Date.h"
#include "framework/Paths.h"
#include "framework/SafeFiles.h"
#include "framework/Text.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

#include <cerrno>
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

QString failureMessage(const QString& reason)
{
    return QStringLiteral("Vellomar could not save its settings to %1: %2.")
        .arg(fw::DisplayPath(prefsPath()), reason);
}

// Writes the whole file beside the old one and renames it over it; empty when it was written,
// else why not. Only the lock holder writes.
QString writeFile(const QByteArray& target, const QByteArray& content)
{
    if (content.size() > kMaxFileSize)
        return QStringLiteral("the settings would grow past 1 MiB, more than is ever read back");
    const int error = fw::WriteAtomically(target, content);
    if (error == EEXIST)
        return QStringLiteral("%1 is in the way and cannot be replaced")
            .arg(fw::DisplayPath(QFile::decodeName(fw::AtomicWriteTemp(target))));
    return error ? fw::WriteErrorText(error) : QString();
}

// Creates the settings folder when it is missing; the reason when it cannot be made.
QString makeFolder(const QString& path)
{
    int error = 0;
    if (fw::MakePrivateFolders(QFileInfo(path).path(), &error))
        return {};
    return fw::WriteErrorText(error);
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

// What a read of the file gives: a file cut at the cap counts up to its last whole line, since a
// value cut short would read as another one.
QByteArrayView wholeLines(const fw::FileContent& file)
{
    if (file.state != fw::FileState::TooLarge)
        return file.bytes;
    qsizetype end = file.bytes.size();
    while (end > 0 && file.bytes[end - 1] != '\n' && file.bytes[end - 1] != '\r')
        --end;
    return QByteArrayView(file.bytes).first(end);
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

// The file a rewrite replaces: the settings file, or the file its link points at, also one
// that does not exist yet.
QByteArray writeTarget(const QString& path)
{
    const QString resolved = fw::LinkTarget(path);
    return QFile::encodeName(resolved.isEmpty() ? path : resolved);
}

// The state of the running batch: the records as the gathered writes left them.
struct Gathered
{
    int lockFd = -1;       // the writers' lock on the settings folder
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
    if (fw::LockFolder(QFileInfo(path).path(), kLockWaitMs, g.lockFd) == fw::FolderLock::Busy) {
        g.refusal = QStringLiteral("another program kept them locked for too long");
        return;
    }
    const fw::FileContent file = fw::ReadSmallFile(path, kMaxFileSize);
    switch (file.state) {
    case fw::FileState::Missing:
        g.writable = true;
        g.target = writeTarget(path);
        break;
    case fw::FileState::Regular:
        g.target = writeTarget(path);
        // A file the user may not write keeps its protection: the rename would pass it by.
        g.writable = ::access(g.target.constData(), W_OK) == 0;
        if (!g.writable)
            g.refusal = fw::WriteErrorText(errno);
        g.records = parseRecords(file.bytes);
        break;
    case fw::FileState::TooLarge:
        g.refusal = QStringLiteral("the file is larger than 1 MiB, more than a settings file "
                                   "can be");
        break;
    case fw::FileState::Unusable:
        g.refusal =
            file.error
                ? QStringLiteral("the file cannot be read (%1)").arg(fw::ErrorText(file.error))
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
    const QString reason = g->writable ? writeFile(g->target, serialise(g->records)) : g->refusal;
    g_lastFailure = reason.isEmpty() ? QString() : failureMessage(reason);
    return g_lastFailure;
}

QString LastWriteFailure()
{
    return g_lastFailure;
}

QString ReadFailure()
{
    const QString path = prefsPath();
    const fw::FileContent file = fw::ReadSmallFile(path, kMaxFileSize);
    if (file.state != fw::FileState::Unusable || !file.error)
        return {};
    return QStringLiteral("Vellomar could not read its settings from %1: %2.")
        .arg(fw::DisplayPath(path), fw::ErrorText(file.error));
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
    const fw::FileContent file = fw::ReadSmallFile(prefsPath(), kMaxFileSize);
    if (file.state == fw::FileState::Missing || file.state == fw::FileState::Unusable)
        return {};
    return findValue(wholeLines(file), Key(key));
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
