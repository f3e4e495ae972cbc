#include "kit/LoginItems.h"

#include "framework/Application.h"
#include "kit/DesktopEntry.h"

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

} // namespace

QString EntryPath(const QString& bundle)
{
    return fw::Application::PreferencesFolder() + QStringLiteral("/autostart/") +
           bundleBaseName(bundle) + QStringLiteral(".desktop");
}

QString ExecValue(const QString& program)
{
    // The quoting rule applies to the unescaped value, so the string escapes go on last.
    return DesktopEntry::EscapeString(DesktopEntry::QuoteArgument(program));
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
                              .arg(DesktopEntry::EscapeString(name), ExecValue(program));
    file.write(entry.toUtf8());
    return file.commit();
}

bool RemoveFile(const QString& bundle)
{
    const QString path = EntryPath(bundle);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace kit::LoginItems
