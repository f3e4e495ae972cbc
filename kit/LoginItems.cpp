#include "kit/LoginItems.h"

#include "framework/Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kit::LoginItems {

namespace {

// <name> of <folder>/<name>.app
QString bundleBaseName(const QString& bundle)
{
    QString name = QFileInfo(bundle).fileName();
    if (name.endsWith(QLatin1String(".app")))
        name.chop(4);
    return name;
}

// Escapes of a string value in a desktop entry.
QString escapeString(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

// One argument of an Exec line, always in double quotes. Inside them '"', '`', '$' and '\' are
// escaped with a backslash, and '%' is doubled so that it is no field code.
QString quoteArgument(const QString& argument)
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

} // namespace

QString EntryPath(const QString& bundle)
{
    return fw::Application::PreferencesFolder() + QStringLiteral("/autostart/") +
           bundleBaseName(bundle) + QStringLiteral(".desktop");
}

QString ExecValue(const QString& program)
{
    // The quoting rule applies to the unescaped value, so the string escapes go on last.
    return escapeString(quoteArgument(program));
}

bool AddFile(const QString& bundle)
{
    const QString name = bundleBaseName(bundle);
    const QString program = QDir(bundle).filePath(QStringLiteral("Contents/bin/") + name);
    const QString path = EntryPath(bundle);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n")
                              .arg(escapeString(name), ExecValue(program));
    file.write(entry.toUtf8());
    return file.commit();
}

bool RemoveFile(const QString& bundle)
{
    const QString path = EntryPath(bundle);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace kit::LoginItems
