/*
 * Finds a document viewer's desktop entry in the XDG data folders and starts it on documents.
 * LaunchServicesFindApplicationForInfo walks the given ids, reads each entry with ReadDesktopEntry
 * and keeps it only if CommandLineFor builds a command whose program resolves. LaunchServicesOpenX
 * builds that command again for each document and starts it detached. Exec field codes are looked
 * up in a fixed table and expanded from the application's fields and the absolute document paths.
 */
#include "kit/DocumentViewer.h"

#include "kit/DesktopEntry.h"
#include "kit/Desktops.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kit {

namespace {

// The XDG data dirs, most important first.
QStringList dataDirs()
{
    // For XDG_DATA_DIRS "/opt/share::/usr/share" the result is the home data folder, then
    // /opt/share, then /usr/share; empty pieces are skipped.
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

// Only the lowercase word "true" counts; "True" or "1" does not.
bool isTrue(const QString& value)
{
    return value.trimmed() == QLatin1String("true");
}

// The program of a command line as an absolute path, empty when it cannot be run.
QString resolveProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    // A name with a slash is taken only as an absolute path to an executable regular file; a
    // relative one such as "bin/viewer" gives empty instead of depending on the working folder.
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isAbsolute() && info.isFile() && info.isExecutable() ? program : QString();
    }
    // A bare name is searched on PATH; findExecutable gives empty when it is not there.
    return QStandardPaths::findExecutable(program);
}

enum class FieldKind { File, Files, Icon, Name, Location, Nothing };

struct FieldCode
{
    char16_t letter;
    FieldKind kind;
    bool dropWhenEmpty; // an argument that begins with it and comes out empty is left out
};

// The Exec line's field codes; the deprecated ones expand to nothing.
const FieldCode kFieldCodes[] = {
    {u'f', FieldKind::File, true},      {u'u', FieldKind::File, true},
    {u'F', FieldKind::Files, true},     {u'U', FieldKind::Files, true},
    {u'i', FieldKind::Icon, false},     {u'c', FieldKind::Name, true},
    {u'k', FieldKind::Location, false}, {u'd', FieldKind::Nothing, true},
    {u'D', FieldKind::Nothing, true},   {u'n', FieldKind::Nothing, true},
    {u'N', FieldKind::Nothing, true},   {u'v', FieldKind::Nothing, true},
    {u'm', FieldKind::Nothing, true},
};

// Returns nullptr for a null QChar, as literal parts have, and for any letter the table lacks.
const FieldCode* fieldCode(QChar letter)
{
    for (const FieldCode& code : kFieldCodes)
        if (letter == code.letter)
            return &code;
    return nullptr;
}

// A field code inside an argument: within one argument the file codes give the first
// document only.
QString expand(FieldKind kind, const DesktopApplication& application, const QStringList& docs)
{
    switch (kind) {
    case FieldKind::File:
    case FieldKind::Files:
        return docs.isEmpty() ? QString() : docs.first();
    case FieldKind::Icon:
        return application.icon;
    case FieldKind::Name:
        return application.name;
    case FieldKind::Location:
        return application.desktopFile;
    // Deprecated codes, and file codes with no documents, give an empty string, which
    // CommandLineFor may then drop.
    case FieldKind::Nothing:
        break;
    }
    return QString();
}

} // namespace

QStringList DocumentViewerIds()
{
    // contains() keeps each id's first occurrence, so GNOME's ids appear once although two rows
    // list them; on KDE the okular ids come first, then GNOME's, atril and xreader.
    QStringList ids;
    auto add = [&ids](const QList<Desktops::Desktop>& desktops) {
        for (const Desktops::Desktop& desktop : desktops)
            for (const QString& id : desktop.viewers)
                if (!ids.contains(id))
                    ids << id;
    };
    add(Desktops::Current());
    add(Desktops::All());
    return ids;
}

std::optional<DesktopApplication> ReadDesktopEntry(const QString& desktopFile,
                                                   const QString& desktopId)
{
    // Type and Hidden are compared as they stand; the other fields are unescaped as strings only,
    // and Exec keeps its quoting for SplitExec.
    const auto group = DesktopEntry::ReadMainGroup(desktopFile);
    if (!group)
        return std::nullopt;
    const auto value = [&group](const char* key) {
        return DesktopEntry::UnescapeString(group->value(QLatin1String(key)));
    };

    DesktopApplication app;
    app.desktopFile = QFileInfo(desktopFile).absoluteFilePath();
    // Without an id the file name serves: "/usr/share/applications/atril.desktop" gives
    // "atril.desktop".
    app.desktopId = desktopId.isEmpty() ? QFileInfo(desktopFile).fileName() : desktopId;
    app.name = value("Name");
    app.icon = value("Icon");
    app.exec = value("Exec");
    const QString tryExec = value("TryExec");
    if (group->value(QStringLiteral("Type")) != QLatin1String("Application") ||
        isTrue(group->value(QStringLiteral("Hidden"))) || app.exec.isEmpty())
        return std::nullopt;
    // A TryExec program that cannot be found rejects the entry, even when Exec's program could be.
    if (!tryExec.isEmpty() && resolveProgram(tryExec).isEmpty())
        return std::nullopt;
    return app;
}

std::optional<QStringList> CommandLineFor(const DesktopApplication& application,
                                          const QStringList& documents)
{
    // A malformed Exec, such as one with an open quote, ends here before any document is looked
    // at.
    const auto split = DesktopEntry::SplitExec(application.exec);
    if (!split)
        return std::nullopt;

    // Documents given as relative paths become absolute, so none can pass for an option.
    QStringList docs;
    for (const QString& d : documents)
        docs << QFileInfo(d).absoluteFilePath();

    QStringList args;
    // Counted over the whole line, not per argument: a second file code anywhere rejects the line.
    bool fileCodeSeen = false;
    for (const DesktopEntry::ExecArgument& argument : *split) {
        // The first part decides how a lone code or an empty result is treated; it is nullptr when
        // the argument starts with literal text.
        const FieldCode* first = fieldCode(argument.first().code);
        QString text;
        for (const DesktopEntry::ExecPart& part : argument) {
            if (part.code.isNull()) {
                text += part.text;
                continue;
            }
            const FieldCode* code = fieldCode(part.code);
            // An unknown field code rejects the whole line.
            if (!code)
                return std::nullopt;
            if (code->kind == FieldKind::File || code->kind == FieldKind::Files) {
                if (fileCodeSeen)
                    return std::nullopt; // at most one per line
                fileCodeSeen = true;
            }
            text += expand(code->kind, application, docs);
        }
        // With documents a and b, a lone %U gives two arguments; with no documents a lone %f comes
        // out empty and is dropped, but "--file=%f" stays as "--file=" because it starts with
        // literal text.
        if (argument.size() == 1 && first && first->kind == FieldKind::Files)
            args << docs; // a list code standing alone gives every document
        else if (argument.size() == 1 && first && first->kind == FieldKind::Icon)
            args << (application.icon.isEmpty() ? QStringList()
                                                : QStringList{QStringLiteral("--icon"), text});
        else if (!(first && first->dropWhenEmpty && text.isEmpty()))
            args << text;
    }
    // Every argument was dropped, so there is no program to run.
    if (args.isEmpty())
        return std::nullopt;
    // With no file code in the line, the documents go at the end so they are still passed.
    if (!fileCodeSeen)
        args << docs;
    return args;
}

std::optional<DesktopApplication>
LaunchServicesFindApplicationForInfo(const QStringList& desktopIds)
{
    // Ids are tried in order; for each id the data folders are searched from the most important
    // down, and the first folder holding the file decides for that id.
    const QStringList dirs = dataDirs();
    for (const QString& id : desktopIds) {
        for (const QString& dir : dirs) {
            const QString path = dir + QStringLiteral("/applications/") + id;
            if (!QFileInfo(path).isFile())
                continue;
            // The first entry of this id hides any later one, usable or not.
            const auto app = ReadDesktopEntry(path, id);
            if (app) {
                // Checked with no documents, so only whether the program can be found matters;
                // CommandLineFor never returns an empty list, so first() is the program.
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
        // startDetached runs for every document even after one failed, and started turns false if
        // any did; a bad command line or missing program instead returns at once, leaving earlier
        // processes running.
        started = process.startDetached() && started;
    }
    return started;
}

} // namespace kit
