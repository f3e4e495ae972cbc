#include "core/Globals.h"

#include "core/SupShell.h"
#include "framework/Application.h"
#include "framework/Text.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace Globals {

namespace {

// The manual's place in the bundle: <executable>/../../Resources/help.pdf. Empty when a folder
// on the way is missing.
QString manualPath()
{
    const QString exe = fw::Application::ExecutableFile();
    if (exe.isEmpty())
        return {};
    QDir dir = QFileInfo(exe).absoluteDir(); // the executable's folder
    if (!dir.exists() || !dir.cdUp())        // the bundle's contents folder
        return {};
    if (!dir.cd(QStringLiteral("Resources")))
        return {};
    return dir.absoluteFilePath(QStringLiteral("help.pdf"));
}

} // namespace

void DoHelp()
{
    QString message;
    try {
        const QString manual = manualPath();
        if (manual.isEmpty())
            message = QStringLiteral("Unable to open the user manual.");
        else if (!QFileInfo::exists(manual))
            message = QStringLiteral("User manual was not found, it is missing.");
        else if (!SupShell::OpenWithPreview(manual))
            message = QStringLiteral("Unable to open the user manual.");
    } catch (const std::exception&) {
        message = QStringLiteral("Unable to open the user manual.");
    }
    // Shown outside the guarded block: a failure of the message itself is not a help failure.
    if (!message.isEmpty())
        ErrorMsg(message);
}

void DoQuit()
{
    fw::Application::Quit(0);
}

QString GetVersionStr(int major, int minor)
{
    return fw::Str(major) + QStringLiteral(".") + fw::Format(minor, QStringLiteral("00"));
}

QString GetVersionStr()
{
    return GetVersionStr(fw::Application::MajorVersion(), fw::Application::MinorVersion());
}

} // namespace Globals
