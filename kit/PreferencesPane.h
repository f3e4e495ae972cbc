#pragma once

#include <QString>

namespace kit {

// Opens a settings pane of the desktop; 0 when its tool was started, non-zero otherwise.
// "EnergySaver" is the desktop's power settings tool, chosen by XDG_CURRENT_DESKTOP and found
// on PATH; when the desktop is none of those known, any known tool found on PATH will do.
int OpenPreferencesPane(const QString& pane);

} // namespace kit
