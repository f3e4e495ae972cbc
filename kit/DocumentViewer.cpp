#include "kit/DocumentViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace kit {

namespace {

// The XDG data dirs, most important first.
QStringList dataDirs()
{
    QStringList dirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    dirs << home;
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : system.split(u':', Qt::SkipEmptyParts))
        dirs << dir;
    return dirs;
}

// Undoes the escapes of a desktop entry's string value: \s \n \t \r \\.
// Other backslashes stay for the Exec quoting rules.
QString unescapeString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        default:
            out += c;
            out += next;
            break;
        }
        ++i;
    }
    return out;
}

bool isTrue(const QString& value)
{
    return value.trimmed() == QLatin1String("true");
}

// The program of a command line as an absolute path, empty when it cannot be run.
QString resolveProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isAbsolute() && info.isFile() && info.isExecutable() ? program : QString();
    }
    return QStandardPaths::findExecutable(program);
}

} // namespace

QStringList DocumentViewerIds()
{
    const QStringList gnome{QStringLiteral("org.gnome.Papers.desktop"),
                            QStringLiteral("org.gnome.Evince.desktop"),
                            QStringLiteral("evince.desktop")};
    const QStringList kde{QStringLiteral("org.kde.okular.desktop"),
                          QStringLiteral("okular.desktop")};
    const QStringList mate{QStringLiteral("atril.desktop")};
    const QStringList cinnamon{QStringLiteral("xreader.desktop")};

    QStringList own;
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper().split(u':', Qt::SkipEmptyParts);
    for (const QString& desktop : desktops) {
        if (desktop == QLatin1String("GNOME") || desktop == QLatin1String("UNITY") ||
            desktop == QLatin1String("BUDGIE") || desktop == QLatin1String("PANTHEON"))
            own << gnome;
        else if (desktop == QLatin1String("KDE"))
            own << kde;
        else if (desktop == QLatin1String("MATE"))
            own << mate;
        else if (desktop == QLatin1String("X-CINNAMON") || desktop == QLatin1String("CINNAMON"))
            own << cinnamon;
    }
    QStringList ids = own;
    for (const QString& id : gnome + kde + mate + cinnamon)
        if (!ids.contains(id))
            ids << id;
    return ids;
}

std::optional<DesktopApplication> ReadDesktopEntry(const QString& desktopFile,
                                                   const QString& desktopId)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    DesktopApplication app;
    app.desktopFile = QFileInfo(desktopFile).absoluteFilePath();
    app.desktopId = desktopId.isEmpty() ? QFileInfo(desktopFile).fileName() : desktopId;
    bool inEntry = false;
    bool seenEntry = false;
    QString type, tryExec;
    bool hidden = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Only the first group may be the main one; later groups are actions and the like.
            if (seenEntry)
                break;
            inEntry = line == QLatin1String("[Desktop Entry]");
            seenEntry = inEntry;
            continue;
        }
        if (!inEntry)
            continue;
        const int eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Name"))
            app.name = unescapeString(value);
        else if (key == QLatin1String("Icon"))
            app.icon = unescapeString(value);
        else if (key == QLatin1String("Exec"))
            app.exec = unescapeString(value);
        else if (key == QLatin1String("TryExec"))
            tryExec = unescapeString(value);
        else if (key == QLatin1String("Hidden"))
            hidden = isTrue(value);
    }
    if (!seenEntry || type != QLatin1String("Application") || hidden || app.exec.isEmpty())
        return std::nullopt;
    if (!tryExec.isEmpty() && resolveProgram(tryExec).isEmpty())
        return std::nullopt;
    return app;
}

std::optional<QStringList> CommandLineFor(const DesktopApplication& application,
                                          const QStringList& documents)
{
    // Documents given as relative paths become absolute, so none can pass for an option.
    QStringList docs;
    for (const QString& d : documents)
        docs << QFileInfo(d).absoluteFilePath();

    QStringList args;
    QString current;
    bool inToken = false;     // something (even "") has started the current argument
    bool dropIfEmpty = false; // the argument held only field codes that expanded to nothing
    bool fileCodeSeen = false;

    auto endToken = [&] {
        if (inToken && !(dropIfEmpty && current.isEmpty()))
            args << current;
        current.clear();
        inToken = false;
        dropIfEmpty = false;
    };

    const QString& exec = application.exec;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() &&
                       QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                current += exec.at(++i);
            } else {
                // Field codes inside quotes are not expanded: the documents never land there.
                current += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            endToken();
            continue;
        }
        if (c == u'"') {
            quoted = true;
            inToken = true;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 == exec.size())
                return std::nullopt;
            current += exec.at(++i);
            inToken = true;
            continue;
        }
        if (c != u'%') {
            current += c;
            inToken = true;
            continue;
        }
        if (i + 1 == exec.size())
            return std::nullopt;
        const QChar code = exec.at(++i);
        const bool standalone =
            !inToken && (i + 1 == exec.size() || exec.at(i + 1) == u' ' || exec.at(i + 1) == u'\t');
        switch (code.unicode()) {
        case '%':
            current += u'%';
            inToken = true;
            break;
        case 'f':
        case 'u':
        case 'F':
        case 'U':
            if (fileCodeSeen)
                return std::nullopt; // at most one per line
            fileCodeSeen = true;
            if (standalone && (code == u'F' || code == u'U')) {
                args << docs;
                break;
            }
            if (!docs.isEmpty())
                current += docs.first();
            dropIfEmpty = dropIfEmpty || !inToken;
            inToken = true;
            break;
        case 'i':
            if (standalone) {
                if (!application.icon.isEmpty())
                    args << QStringLiteral("--icon") << application.icon;
            } else {
                current += application.icon;
                inToken = true;
            }
            break;
        case 'c':
            current += application.name;
            dropIfEmpty = dropIfEmpty || !inToken;
            inToken = true;
            break;
        case 'k':
            current += application.desktopFile;
            inToken = true;
            break;
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            // Deprecated codes expand to nothing.
            dropIfEmpty = dropIfEmpty || !inToken;
            inToken = true;
            break;
        default:
            return std::nullopt;
        }
    }
    if (quoted)
        return std::nullopt;
    endToken();
    if (args.isEmpty())
        return std::nullopt;
    if (!fileCodeSeen)
        args << docs;
    return args;
}

std::optional<DesktopApplication>
LaunchServicesFindApplicationForInfo(const QStringList& desktopIds)
{
    const QStringList dirs = dataDirs();
    for (const QString& id : desktopIds) {
        for (const QString& dir : dirs) {
            const QString path = dir + QStringLiteral("/applications/") + id;
            if (!QFileInfo(path).isFile())
                continue;
            // The first entry of this id hides any later one, usable or not.
            const auto app = ReadDesktopEntry(path, id);
            if (app) {
                const auto command = CommandLineFor(*app, {});
                if (command && !resolveProgram(command->first()).isEmpty())
                    return app;
            }
            break;
        }
    }
    return std::nullopt;
}

bool LaunchServicesOpenX(const QStringList& documents, const LaunchParameter& parameter)
{
    // One process per document keeps each path a single argument whatever the Exec line asks.
    const QStringList docs = documents.isEmpty() ? QStringList{QString()} : documents;
    bool started = true;
    for (const QString& doc : docs) {
        const auto command =
            CommandLineFor(parameter.application, doc.isEmpty() ? QStringList() : QStringList{doc});
        if (!command)
            return false;
        const QString program = resolveProgram(command->first());
        if (program.isEmpty())
            return false;
        QProcess process;
        process.setProgram(program);
        process.setArguments(command->mid(1));
        process.setStandardInputFile(QProcess::nullDevice());
        started = process.startDetached() && started;
    }
    return started;
}

} // namespace kit
