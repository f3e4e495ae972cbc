#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The quoting rules of freedesktop desktop entries, for the entries the program writes (its
// autostart entry) and those it reads (document viewers).
namespace kit::DesktopEntry {

// A string value with \s \n \t \r \\ escaped, as a writer must.
QString EscapeString(const QString& value);

// Undoes EscapeString's escapes; other backslashes stay, for the Exec quoting rules.
QString UnescapeString(const QString& value);

// One Exec argument in double quotes: '"', '`', '$' and '\' get a backslash and '%' is doubled,
// so no character can split the argument or read as a field code.
QString QuoteArgument(const QString& argument);

// One piece of an Exec argument: literal text, or a field code ("%f" has code 'f').
struct ExecPart
{
    QChar code; // null for literal text
    QString text;
};
using ExecArgument = QList<ExecPart>;

// An unescaped Exec value split into its arguments; quoted text is literal, "%%" is a literal
// '%'. nullopt when a quote is left open or a line ends in '\' or '%'.
std::optional<QList<ExecArgument>> SplitExec(const QString& exec);

// The keys and values of a desktop entry file's main group, "[Desktop Entry]", as they stand
// (values still escaped), keys and values trimmed; comments and other groups are passed over.
// nullopt when the file cannot be read or has no main group.
std::optional<QHash<QString, QString>> ReadMainGroup(const QString& path);

} // namespace kit::DesktopEntry
