/*
 * Helpers for the desktop entry file format. Values are escaped with backslash sequences and a
 * leading space is written as \s, and UnescapeString reverses this. Exec arguments are quoted by
 * QuoteArgument, and SplitExec parses an Exec line into arguments made of literal pieces and field
 * codes. ReadMainGroup reads the key and value pairs of the [Desktop Entry] group, leaving the
 * values escaped.
 */
#include "kit/DesktopEntry.h"

#include <QFile>
#include <QTextStream>

namespace kit::DesktopEntry {

namespace {

struct StringEscape
{
    char16_t plain;
    char16_t letter;
};

// Both directions use this one table, so escaping and unescaping stay in step.
const StringEscape kStringEscapes[] = {{u'\\', u'\\'}, {u'\n', u'n'}, {u'\t', u't'}, {u'\r', u'r'}};

} // namespace

QString EscapeString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        bool escaped = false;
        for (const StringEscape& e : kStringEscapes) {
            if (c == e.plain) {
                out += u'\\';
                out += e.letter;
                escaped = true;
                break;
            }
        }
        if (!escaped)
            out += c;
    }
    // Leading blanks would be trimmed by a reader.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QString UnescapeString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == u's') {
            out += u' ';
            continue;
        }
        bool known = false;
        for (const StringEscape& e : kStringEscapes) {
            if (next == e.letter) {
                out += e.plain;
                known = true;
                break;
            }
        }
        // An unknown escape such as "\q" is kept as the same two characters.
        if (!known) {
            out += c;
            out += next;
        }
    }
    return out;
}

QString QuoteArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        else if (c == u'%')
            out += u'%';
        out += c;
    }
    out += u'"';
    return out;
}

// Each argument is a list of pieces: a null code marks literal text, and any other code is a field
// code. For app %f "a b" the result is three arguments: "app", the code f, and "a b". The result
// is nullopt for an unclosed quote or a trailing backslash or %.
std::optional<QList<ExecArgument>> SplitExec(const QString& exec)
{
    QList<ExecArgument> arguments;
    ExecArgument current;
    bool started = false; // something, even "", has begun the current argument

    auto literal = [&](const QString& text) {
        // Literal text that follows literal text joins the same piece, so x\%y gives one piece
        // "x%y".
        if (!current.isEmpty() && current.last().code.isNull())
            current.last().text += text;
        else
            current.append({QChar(), text});
        started = true;
    };
    auto endArgument = [&] {
        if (started)
            arguments.append(current);
        current.clear();
        started = false;
    };

    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Runs of blanks give no empty arguments, because started is false after the first one.
        if (c == u' ' || c == u'\t' || c == u'\n') {
            endArgument();
        } else if (c == u'"') {
            // Quoted text is literal: field codes inside quotes are not expanded.
            QString text;
            for (++i; i < exec.size() && exec.at(i) != u'"'; ++i) {
                if (exec.at(i) == u'\\' && i + 1 < exec.size() &&
                    QStringLiteral("\"`$\\").contains(exec.at(i + 1)))
                    ++i;
                text += exec.at(i);
            }
            if (i == exec.size())
                return std::nullopt;
            // A separate piece, even when empty, so "" next to a field code keeps it from
            // standing alone.
            current.append({QChar(), text});
            started = true;
        } else if (c == u'\\' || c == u'%') {
            if (i + 1 == exec.size())
                return std::nullopt;
            const QChar next = exec.at(++i);
            // Both "\x" and "%%" give a literal character, while "%f" and similar give a field
            // code piece.
            if (c == u'\\' || next == u'%') {
                literal(QString(next));
            } else {
                current.append({next, QString()});
                started = true;
            }
        } else {
            literal(QString(c));
        }
    }
    endArgument();
    return arguments;
}

std::optional<QHash<QString, QString>> ReadMainGroup(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    QHash<QString, QString> group;
    bool inEntry = false;
    bool seenEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Only the first group may be the main one; later groups are actions and the like.
            if (seenEntry)
                break;
            // Lines under groups before [Desktop Entry] are skipped, and the first header after it
            // ends the reading.
            inEntry = line == QLatin1String("[Desktop Entry]");
            seenEntry = inEntry;
            continue;
        }
        if (!inEntry)
            continue;
        const int eq = line.indexOf(u'=');
        // A line with no '=', or one that starts with '=', is skipped. For a repeated key the
        // later value wins.
        if (eq > 0)
            group.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    if (!seenEntry)
        return std::nullopt;
    return group;
}

} // namespace kit::DesktopEntry
