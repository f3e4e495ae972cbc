#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace fw {

// The program's reach into the desktop, behind one interface so tests can put a recording
// stand-in in its place.
class Platform
{
public:
    virtual ~Platform() = default;

    static Platform& instance();
    // Installs a platform (not owned); nullptr restores the desktop one.
    static void setInstance(Platform* platform);

    // The freedesktop "bell" sound, else the display's own beep.
    virtual void Beep();
    // The mouse pointer in screen pixels.
    virtual QPoint MousePosition();
    // Hands a web or mail address, or a local file URL, to the desktop's default handler.
    virtual bool OpenUrl(const QUrl& url);
    // Runs the bundle's action script of this number and waits for it in the event loop; its
    // exit code, -1 when it is missing, could not run or crashed, or kLeftRunning when the
    // program quit while it ran (the script goes on by itself).
    virtual int RunScript(int number, const QStringList& parameters);
    static constexpr int kLeftRunning = -2;
    // Whether the desktop offers a tray for a status item.
    virtual bool StatusItemAvailable();
};

// Shorthands the windows use.
inline void Beep()
{
    Platform::instance().Beep();
}

// Opens an address; a bare host name is taken as a web address. Reports nothing.
void ShowURL(const QString& address);

} // namespace fw
