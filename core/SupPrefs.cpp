#include "core/SupPrefs.h"

#include "core/Globals.h"
#include "framework/Application.h"
#include "framework/Date.h"
#include "framework/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SupPrefs {

namespace {

const QString kFolderName = QStringLiteral("Brackenvale");

// One line of the file. A line without "=" is kept verbatim so that a rewrite never loses it.
struct Record
{
    QByteArray key;
    QByteArray value;
    bool hasValue = false;
};

// The settings file's path, creating its folder when missing; empty when the folder cannot be
// made.
QString prefsPath()
{
    QString name = QFileInfo(fw::Application::ExecutableFile()).fileName();
    for (const char* suffix : {".EXE", ".exe", ".Debug"})
        name = fw::ReplaceAll(name, QString::fromLatin1(suffix), QString());
    const QString folder = fw::Application::PreferencesFolder() + u'/' + kFolderName;
    if (!QDir().mkpath(folder))
        return {};
    return folder + u'/' + name + QStringLiteral(".prefs");
}

Record parseLine(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    Record r;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) {
        r.key = line;
        return r;
    }
    r.key = line.left(eq);
    const qsizetype second = line.indexOf('=', eq + 1);
    r.value = line.mid(eq + 1, second < 0 ? -1 : second - eq - 1);
    r.hasValue = true;
    return r;
}

std::optional<std::vector<Record>> readRecords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    std::vector<Record> records;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        records.push_back(parseLine(content.mid(start, end - start)));
        start = end + 1;
    }
    return records;
}

// Writes the whole file beside the old one and renames it over it, so that a failed or
// interrupted write never leaves an empty or half-written settings file. Every write is
// checked: a short write (a full disk, a file size limit) fails the whole save.
bool writeAtomically(const QString& path, const QByteArray& content)
{
    QByteArray target = QFile::encodeName(path);
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (!resolved.isEmpty())
        target = QFile::encodeName(resolved);
    QByteArray temp = target + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    struct stat old = {};
    if (stat(target.constData(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    bool ok = true;
    qsizetype done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    ok = ok && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

bool keyMatches(const Record& r, const QString& key)
{
    return fw::TextEquals(QString::fromUtf8(r.key), key);
}

} // namespace

QString PrefFileName()
{
    const QString path = prefsPath();
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.exists() ? info.absoluteFilePath() : QString();
}

QString GetPref(const QString& key)
{
    const QString path = prefsPath();
    if (path.isEmpty())
        return {};
    const auto records = readRecords(path);
    if (!records)
        return {};
    for (const Record& r : *records) {
        if (keyMatches(r, key))
            return r.hasValue ? QString::fromUtf8(r.value) : QString();
    }
    return {};
}

void PutPref(const QString& key, const QString& value)
{
    const QString path = prefsPath();
    if (path.isEmpty())
        return;
    std::vector<Record> records;
    if (QFileInfo::exists(path)) {
        auto existing = readRecords(path);
        if (!existing)
            return;
        records = std::move(*existing);
    }
    bool found = false;
    for (Record& r : records) {
        if (r.hasValue && keyMatches(r, key)) {
            r.value = value.toUtf8();
            found = true;
            break;
        }
    }
    if (!found)
        records.push_back({key.toUtf8(), value.toUtf8(), true});

    QByteArray content;
    for (const Record& r : records) {
        content += r.key;
        if (r.hasValue)
            content += '=' + r.value;
        content += '\n';
    }
    writeAtomically(path, content);
}

void WriteFirstRunDefaults()
{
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
}

bool IsOn(const QString& key)
{
    return fw::TextEquals(GetPref(key), QStringLiteral("True"));
}

} // namespace SupPrefs
