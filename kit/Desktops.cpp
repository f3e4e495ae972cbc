/*
 * Holds the table of known desktops as one function-local static, built on first call, and matches
 * XDG_CURRENT_DESKTOP's colon-separated names against it. Current returns copies of table rows in
 * the variable's order, so a desktop named twice, or under two of its names, is appended twice.
 */
#include "kit/Desktops.h"

namespace kit::Desktops {

namespace {

// Shared by GNOME and by the Unity, Budgie and Pantheon row, so both list the same viewers in the
// same order.
QStringList gnomeViewers()
{
    return {QStringLiteral("org.gnome.Papers.desktop"), QStringLiteral("org.gnome.Evince.desktop"),
            QStringLiteral("evince.desktop")};
}

} // namespace

const QList<Desktop>& All()
{
    // An empty powerSettings list, as in the last row, leaves nothing to try for that desktop.
    static const QList<Desktop> desktops{
        {{QStringLiteral("GNOME")}, gnomeViewers(), {{"gnome-control-center", "power"}}},
        {{QStringLiteral("KDE")},
         {QStringLiteral("org.kde.okular.desktop"), QStringLiteral("okular.desktop")},
         {{"kcmshell6", "kcm_powerdevilprofilesconfig"},
          {"kcmshell5", "kcm_powerdevilprofilesconfig"}}},
        {{QStringLiteral("XFCE")}, {}, {{"xfce4-power-manager-settings", nullptr}}},
        {{QStringLiteral("MATE")},
         {QStringLiteral("atril.desktop")},
         {{"mate-power-preferences", nullptr}}},
        {{QStringLiteral("X-Cinnamon"), QStringLiteral("Cinnamon")},
         {QStringLiteral("xreader.desktop")},
         {{"cinnamon-settings", "power"}}},
        {{QStringLiteral("LXQt")}, {}, {{"lxqt-config-powermanagement", nullptr}}},
        // GNOME's viewers, but power settings tools of their own that we do not know.
        {{QStringLiteral("Unity"), QStringLiteral("Budgie"), QStringLiteral("Pantheon")},
         gnomeViewers(),
         {}},
    };
    return desktops;
}

QList<Desktop> Current()
{
    QList<Desktop> current;
    // For "ubuntu:GNOME" the names are "ubuntu" and "GNOME", and only GNOME matches a row; an
    // unset variable gives no names and an empty result.
    const QStringList names =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    for (const QString& name : names)
        for (const Desktop& desktop : All())
            if (desktop.names.contains(name, Qt::CaseInsensitive))
                current.append(desktop);
    return current;
}

} // namespace kit::Desktops
