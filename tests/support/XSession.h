#pragma once

// A private X session for end-to-end tests: Xvfb on a display number it picks itself, a
// private D-Bus bus that both DBUS_SESSION_BUS_ADDRESS and DBUS_SYSTEM_BUS_ADDRESS point at
// (nothing reaches the real buses), and, when asked, trayer as the tray host. Programs started
// with environment() run on that display; xdotool drives them and import takes screenshots.
// Only the processes it started are stopped, by their own ids.
//
//   XSession x;                                  // with a tray
//   ASSERT_TRUE(x.isValid()) << x.error();
//   QProcess* app = x.start(bundle.executable(), {}, x.environment(bundle.configHome()));
//   auto icon = x.waitForWindow("Vellomar", [](QRect r) { return r.width() <= 32; });
//   x.click(icon->center());
//   x.screenshot(path, QRect(...));

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class XSession
{
public:
    struct Options
    {
        bool tray = true;
        QSize screen{1024, 768};
    };

    XSession() : XSession(Options{}) {}
    explicit XSession(const Options& options);
    ~XSession();

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString display() const { return m_display; }
    // The programs' XDG_RUNTIME_DIR, private to this session.
    QString runtimeFolder() const { return m_runtime.path(); }

    // Starts trayer as the tray host and waits until its panel is up (the constructor does so
    // unless told otherwise; a test may start it later).
    bool startTray();

    // The environment for a program in this session, with its own settings folder.
    QProcessEnvironment environment(const QString& configHome) const;

    // Starts a program (owned by the session; stopped with it unless it ended before). Its
    // standard error goes to the test's own.
    QProcess* start(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment);

    // Runs xdotool on this display; its output, trimmed.
    QString xdotool(const QStringList& arguments, int* exitCode = nullptr) const;

    struct WindowInfo
    {
        QString id;
        QRect geometry;
    };
    // The visible windows whose name matches the pattern (a regular expression).
    QList<WindowInfo> windows(const QString& namePattern) const;
    // Waits until a visible window of that name (and passing accept) is up.
    std::optional<WindowInfo> waitForWindow(const QString& namePattern,
                                            std::function<bool(const QRect&)> accept = {},
                                            int timeoutMs = 10000) const;
    // Waits until no visible window of that name passes accept.
    bool waitForNoWindow(const QString& namePattern, std::function<bool(const QRect&)> accept = {},
                         int timeoutMs = 10000) const;

    void click(const QPoint& at, int button = 1) const;
    void key(const QString& keys) const;
    // A picture of the screen, or of part of it, as PNG.
    bool screenshot(const QString& path, const QRect& crop = QRect()) const;

private:
    QProcess* spawn(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment,
                    QProcess::ProcessChannelMode channels = QProcess::SeparateChannels);
    std::optional<QString> readLine(QProcess* process, int timeoutMs);

    QTemporaryDir m_runtime;
    QString m_error;
    QString m_display;
    QString m_busAddress;
    std::vector<std::unique_ptr<QProcess>> m_processes; // started here, stopped in reverse
};

// What the program's windows look like from outside, for waitForWindow.
inline bool isTrayIcon(const QRect& r)
{
    return r.width() <= 32 && r.height() <= 32 && r.width() > 4;
}
inline bool isStatusMenu(const QRect& r)
{
    return r.height() > 100 && r.width() < 400;
}
// The content area is 646 x 518; a menu bar may stand above it.
inline bool isScheduleWindow(const QRect& r)
{
    return r.width() == 646 && r.height() >= 518;
}
