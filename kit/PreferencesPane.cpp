#include "kit/PreferencesPane.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace kit {

namespace {

struct Tool
{
    const char* desktop; // as named in XDG_CURRENT_DESKTOP
    const char* program;
    const char* argument; // nullptr for none
};

// The power settings tools, in the order they are tried.
const Tool kPowerTools[] = {
    {"GNOME", "gnome-control-center", "power"},
    {"KDE", "kcmshell6", "kcm_powerdevilprofilesconfig"},
    {"KDE", "kcmshell5", "kcm_powerdevilprofilesconfig"},
    {"XFCE", "xfce4-power-manager-settings", nullptr},
    {"MATE", "mate-power-preferences", nullptr},
    {"X-Cinnamon", "cinnamon-settings", "power"},
    {"Cinnamon", "cinnamon-settings", "power"},
    {"LXQt", "lxqt-config-powermanagement", nullptr},
};

bool start(const Tool& tool)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool.program));
    if (program.isEmpty())
        return false;
    QStringList arguments;
    if (tool.argument)
        arguments << QString::fromLatin1(tool.argument);
    return QProcess::startDetached(program, arguments);
}

} // namespace

int OpenPreferencesPane(const QString& pane)
{
    if (pane != QLatin1String("EnergySaver"))
        return 1;

    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    bool known = false;
    for (const QString& desktop : desktops) {
        for (const Tool& tool : kPowerTools) {
            if (desktop.compare(QLatin1String(tool.desktop), Qt::CaseInsensitive) != 0)
                continue;
            known = true;
            if (start(tool))
                return 0;
        }
    }
    if (!known) {
        for (const Tool& tool : kPowerTools)
            if (start(tool))
                return 0;
    }
    return 1;
}

} // namespace kit
