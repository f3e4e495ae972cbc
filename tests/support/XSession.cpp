/*
 * Builds and tears down a private X session. The constructor starts Xvfb, then a D-Bus daemon,
 * reading the display number and bus address each prints as a line, then trayer if asked. A failed
 * step leaves its message in m_error and stops the constructor, so later fields stay empty. Every
 * process goes through spawn into m_processes, which the destructor stops newest first. Window
 * queries shell out to xdotool and poll until a match shows or time runs out.
 */
#include "support/XSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Only these four variables carry over from the test's own environment, so the host's display and
// buses never reach a spawned program.
QProcessEnvironment baseEnvironment()
{
    QProcessEnvironment env;
    for (const char* keep : {"PATH", "HOME", "LANG", "USER"})
        if (qEnvironmentVariableIsSet(keep))
            env.insert(QLatin1String(keep), qEnvironmentVariable(keep));
    return env;
}

} // namespace

XSession::XSession(const Options& options)
{
    // Restricted to the owner alone, as the XDG base-directory rules ask of a runtime folder.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = baseEnvironment();

    // Xvfb picks a free display and writes its number to standard output.
    QProcess* xvfb =
        spawn(QStringLiteral("Xvfb"),
              {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
               QStringLiteral("0"),
               QStringLiteral("%1x%2x24").arg(options.screen.width()).arg(options.screen.height()),
               QStringLiteral("-nolisten"), QStringLiteral("tcp")},
              env);
    // Xvfb gets up to ten seconds to print its number. With -displayfd 1 the line is just that
    // number, so 99 would make m_display ":99".
    const auto number = readLine(xvfb, 10000);
    if (!number) {
        m_error = QStringLiteral("Xvfb did not start");
        return;
    }
    m_display = u':' + *number;

    // --print-address=1 writes the bus address to standard output, where readLine takes it as one
    // line.
    QProcess* bus = spawn(QStringLiteral("dbus-daemon"),
                          {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")},
                          env);
    const auto address = readLine(bus, 10000);
    if (!address) {
        m_error = QStringLiteral("dbus-daemon did not start");
        return;
    }
    m_busAddress = *address;

    // A tray that never comes up counts as an error, though the display and bus stay usable.
    if (options.tray && !startTray())
        m_error = QStringLiteral("trayer did not come up");
}

bool XSession::startTray()
{
    // On a loaded machine trayer may come up slowly or give up early; start it again then.
    bool up = false;
    // Up to three starts are tried. The inner loop also ends as soon as this trayer exits, so one
    // that gave up is replaced at once. Each attempt's process stays in m_processes.
    for (int attempt = 0; attempt < 3 && !up; ++attempt) {
        QProcess* trayer = spawn(
            QStringLiteral("trayer"),
            {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
             QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
             QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--transparent"),
             QStringLiteral("false"), QStringLiteral("--tint"), QStringLiteral("0xdddddd")},
            environment(m_runtime.path()));
        // Bounds one attempt at 20 s; each check inside polls for up to a second for a window
        // whose whole name is panel.
        QDeadlineTimer deadline(20000);
        while (!up && trayer->state() != QProcess::NotRunning && !deadline.hasExpired())
            up = waitForWindow(QStringLiteral("^panel$"), {}, 1000).has_value();
    }
    return up;
}

XSession::~XSession()
{
    // Newest first, so programs started on the display and bus stop before Xvfb and the bus
    // daemon, which were started first.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess* p = it->get();
        if (p->state() == QProcess::NotRunning)
            continue;
        // terminate sends SIGTERM and allows three seconds to finish before SIGKILL.
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

QProcessEnvironment XSession::environment(const QString& configHome) const
{
    QProcessEnvironment env = baseEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_busAddress);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return env;
}

QProcess* XSession::spawn(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment,
                          QProcess::ProcessChannelMode channels)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(channels); // binds only before start()
    process->setProcessEnvironment(environment);
    // A child that reads standard input sees end of file at once instead of waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(program, arguments);
    process->waitForStarted(5000);
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

QProcess* XSession::start(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment)
{
    // The program's warnings and crash reports go straight to the test's log.
    return spawn(program, arguments, environment, QProcess::ForwardedErrorChannel);
}

std::optional<QString> XSession::readLine(QProcess* process, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Waits in slices until a whole line is buffered, each time passing what is left of the
    // deadline. A timeout, or a waitForReadyRead failure such as the process exiting, gives
    // nullopt.
    while (!process->canReadLine()) {
        if (deadline.hasExpired() || !process->waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
    }
    return QString::fromUtf8(process->readLine()).trimmed();
}

QString XSession::xdotool(const QStringList& arguments, int* exitCode) const
{
    QProcess p;
    QProcessEnvironment env = baseEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), arguments);
    p.waitForFinished(10000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QList<XSession::WindowInfo> XSession::windows(const QString& namePattern) const
{
    // xdotool's own name search misses some windows (a tray icon's, for one), so every visible
    // window is listed and its name matched here.
    const QRegularExpression pattern(namePattern);
    QList<WindowInfo> found;
    // An empty --name pattern matches every visible window; the ids come back one per line.
    const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QString()})
                                .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        // Each listed window costs two more xdotool runs, one for its name and one for its
        // geometry.
        if (!pattern.match(xdotool({QStringLiteral("getwindowname"), id})).hasMatch())
            continue;
        // X=.. Y=.. WIDTH=.. HEIGHT=.. lines
        const QStringList lines =
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
                .split(u'\n');
        QRect r;
        for (const QString& line : lines) {
            // section(u'=', 1) takes everything after the first '=', so "WIDTH=646" gives "646".
            const QString value = line.section(u'=', 1);
            if (line.startsWith(QLatin1String("X=")))
                r.moveLeft(value.toInt());
            else if (line.startsWith(QLatin1String("Y=")))
                r.moveTop(value.toInt());
            else if (line.startsWith(QLatin1String("WIDTH=")))
                r.setWidth(value.toInt());
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                r.setHeight(value.toInt());
        }
        // A rectangle never given WIDTH or HEIGHT keeps a zero size, is not valid, and is left
        // out.
        if (r.isValid())
            found.append({id, r});
    }
    return found;
}

std::optional<XSession::WindowInfo>
XSession::waitForWindow(const QString& namePattern, std::function<bool(const QRect&)> accept,
                        int timeoutMs) const
{
    // qWaitFor re-runs the lambda, processing events between tries, until it returns true or
    // timeoutMs passes. result keeps the first accepted window and stays empty on timeout.
    std::optional<WindowInfo> result;
    (void)QTest::qWaitFor(
        [&] {
            for (const WindowInfo& w : windows(namePattern))
                if (!accept || accept(w.geometry)) {
                    result = w;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return result;
}

bool XSession::waitForNoWindow(const QString& namePattern, std::function<bool(const QRect&)> accept,
                               int timeoutMs) const
{
    // True once a poll finds no matching window passing accept; false if one is still there when
    // timeoutMs ends.
    return QTest::qWaitFor(
        [&] {
            for (const WindowInfo& w : windows(namePattern))
                if (!accept || accept(w.geometry))
                    return false;
            return true;
        },
        timeoutMs);
}

void XSession::click(const QPoint& at, int button) const
{
    // One xdotool run moves the pointer and then clicks; button 1 is the left button in X's
    // numbering.
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QString::number(button)});
}

void XSession::key(const QString& keys) const
{
    xdotool({QStringLiteral("key"), keys});
}

bool XSession::screenshot(const QString& path, const QRect& crop) const
{
    QProcess p;
    QProcessEnvironment env = baseEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    // import grabs the root window, which is the whole screen. A valid crop becomes
    // WIDTHxHEIGHT+X+Y, so QRect(10, 20, 300, 200) gives 300x200+10+20. +repage drops the offset
    // the crop would leave in the file.
    QStringList args{QStringLiteral("-window"), QStringLiteral("root")};
    if (crop.isValid())
        args << QStringLiteral("-crop")
             << QStringLiteral("%1x%2+%3+%4")
                    .arg(crop.width())
                    .arg(crop.height())
                    .arg(crop.x())
                    .arg(crop.y())
             << QStringLiteral("+repage");
    args << path;
    p.start(QStringLiteral("import"), args);
    // Success needs import to end within 15 s with exit code 0; the file format follows the path's
    // extension.
    return p.waitForFinished(15000) && p.exitCode() == 0;
}
