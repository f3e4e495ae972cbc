/*
 * Decides, before Qt starts, whether to force the X11 plug-in, reading the environment only
 * through PluginFor.
 */
#include "kit/DisplayBackend.h"

#include <QProcessEnvironment>

namespace kit::DisplayBackend {

QByteArray PluginFor(const QProcessEnvironment& environment)
{
    const auto isSet = [&](const char* name) {
        return !environment.value(QLatin1String(name)).isEmpty();
    };
    // A plug-in the user already chose wins, whichever it is.
    if (isSet("QT_QPA_PLATFORM"))
        return {};
    const bool wayland = isSet("WAYLAND_DISPLAY") ||
                         environment.value(QStringLiteral("XDG_SESSION_TYPE"))
                                 .compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    // Wayland alone is not enough: without DISPLAY there is no XWayland.
    if (wayland && isSet("DISPLAY"))
        return QByteArrayLiteral("xcb");
    return {};
}

void Choose()
{
    const QByteArray plugin = PluginFor(QProcessEnvironment::systemEnvironment());
    if (!plugin.isEmpty())
        qputenv("QT_QPA_PLATFORM", plugin);
}

} // namespace kit::DisplayBackend
