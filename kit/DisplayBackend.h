#pragma once

#include <QByteArray>

class QProcessEnvironment;

// Which of Qt's display back ends the program runs on. The mouse watch, centring windows and
// keeping them on top need X11, which a Wayland session still offers through XWayland.
namespace kit::DisplayBackend {

// The platform plug-in to ask for in this environment: "xcb" when none was chosen
// (QT_QPA_PLATFORM unset or empty), the session is Wayland and XWayland is there (DISPLAY
// set); empty to leave the choice to Qt.
QByteArray PluginFor(const QProcessEnvironment& environment);

// Applies PluginFor to the process's own environment; call before QApplication exists.
void Choose();

} // namespace kit::DisplayBackend
