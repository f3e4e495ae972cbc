#include "kit/LoginItems.h"

#include "framework/Application.h"
#include "framework/Paths.h"
#include "framework/SafeFiles.h"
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

// The bundle's executable, which its entry starts.
QString programOf(const QString& bundle)
{
    return QDir(bundle).filePath(QStringLiteral("Contents/bin/") + bundleBaseName(bundle));
}

// Whether the entry at path is one this program wrote for the bundle: its Exec starts the
// bundle's executable and nothing else. A user's own file of that name is not.
bool isOwnEntry(const QString& path, const QString& bundle)
{
    const auto group = DesktopEntry::ReadMainGroup(path);
    return group && group->value(QStringLiteral("Exec")) == ExecValue(programOf(bundle));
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
    const QString program = programOf(bundle);
    const QString path = EntryPath(bundle);
    if (!fw::MakePrivateFolders(QFileInfo(path).absolutePath()))
        return false;

    // QSaveFile writes a link's target (also one not made yet) and keeps the link.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString target = fw::LinkTarget(path);
    fw::KeepOwner(file.handle(), QFile::encodeName(target.isEmpty() ? path : target));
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
    if (!isOwnEntry(path, bundle))
        return true;
    return QFile::remove(path);
}

} // namespace kit::LoginItems
