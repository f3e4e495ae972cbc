// Start-up and idle figures of the real program on a private X server with a tray host: the
// time from start to the docked tray icon, the CPU time and the resident memory after start,
// and the resident memory once the tray menu has been opened and closed, each beside the same
// figure of a bare Qt tray program (the floor) with its ratio, and the CPU time used while idle
// with one schedule entry on. Each figure is the median of several runs; the program runs from a
// copied bundle whose action scripts only record.
//
//   startup_benchmark [runs=5] [idle-seconds=300]

#include "support/BundleCopy.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString list(const std::vector<double>& v, int decimals)
{
    QStringList parts;
    for (double x : v)
        parts << QString::number(x, 'f', decimals);
    return parts.join(QStringLiteral(", "));
}

// Field of /proc/<pid>/status in kB, e.g. VmRSS.
double statusKb(qint64 pid, const QByteArray& field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble();
    return -1;
}

// User plus system CPU time of a process, in milliseconds.
double cpuMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // Fields after the command: state is [0], utime [11], stime [12].
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct Run
{
    std::unique_ptr<BundleCopy> bundle;
    std::unique_ptr<XSession> session;
    QProcess* program = nullptr;
    QElapsedTimer idleSince;
    double idleCpuStart = 0;
};

struct StartFigures
{
    std::vector<double> dockMs, rssMiB, cpuMs, menuRssMiB;
};

// Starts one program in a fresh session and takes its start-up figures: the time until its
// tray icon docks, and two seconds later, once it is idle, its resident memory and the CPU
// time it has used (which a busy machine stretches far less than the time to dock). False
// when it did not dock.
bool startAndMeasure(Run& run, const QString& executable, const QStringList& arguments,
                     const QString& iconName, StartFigures& figures)
{
    run.session = std::make_unique<XSession>();
    if (!run.session->isValid()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(run.session->error()));
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    run.program = run.session->start(executable, arguments,
                                     run.session->environment(run.bundle->configHome()));
    const auto icon = run.session->waitForWindow(
        iconName, [](const QRect& r) { return r.width() <= 64; }, 20000);
    if (!icon) {
        std::fprintf(stderr, "the tray icon of %s did not dock\n", qPrintable(executable));
        return false;
    }
    figures.dockMs.push_back(double(clock.elapsed()));
    QThread::sleep(2);
    figures.rssMiB.push_back(statusKb(run.program->processId(), "VmRSS") / 1024.0);
    figures.cpuMs.push_back(cpuMs(run.program->processId()));
    // The first look at the menu lays out text, which loads the fonts: from then on both
    // programs carry them. The right button opens the menu and Escape closes it, nothing chosen.
    run.session->click(icon->geometry.center(), 3);
    QThread::sleep(2);
    run.session->key(QStringLiteral("Escape"));
    QThread::sleep(1);
    figures.menuRssMiB.push_back(statusKb(run.program->processId(), "VmRSS") / 1024.0);
    return true;
}

void printFigure(const char* what, const std::vector<double>& ours, const std::vector<double>& bare,
                 int decimals, const char* unit)
{
    const double a = median(ours), b = median(bare);
    std::printf("%s: %.*f %s, bare tray %.*f %s, ratio %.2fx (medians of %zu: %s | %s)\n", what,
                decimals, a, unit, decimals, b, unit, b > 0 ? a / b : 0.0, ours.size(),
                qPrintable(list(ours, decimals)), qPrintable(list(bare, decimals)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    const int idleSeconds = argc > 2 ? QByteArray(argv[2]).toInt() : 300;

    // One entry on, due half a day away: the scheduler ticks every minute, nothing fires.
    const QTime due = QTime::currentTime().addSecs(12 * 3600);
    const QByteArray settings = "ShowPrefsOnStart=False\nConfirm=True\nEveryday=True\n"
                                "EverydayAction=2\nEverydayTime=" +
                                due.toString(QStringLiteral("HHmm")).toLatin1() + "\n";

    StartFigures ours, bare;
    std::vector<double> idleCpu;
    std::vector<Run> started;
    for (int i = 0; i < runs; ++i) {
        // The two programs take turns going first, so a load that changes over the run
        // weighs on both alike.
        for (int turn = 0; turn < 2; ++turn) {
            Run run;
            run.bundle = std::make_unique<BundleCopy>();
            if (!run.bundle->isValid()) {
                std::fprintf(stderr, "setup failed: %s\n", qPrintable(run.bundle->error()));
                return 1;
            }
            if ((turn + i) % 2 == 0) {
                if (!startAndMeasure(run, QStringLiteral(VELLOMAR_BARE_TRAY),
                                     {QStringLiteral("BareTray")}, QStringLiteral("^BareTray$"),
                                     bare))
                    return 1;
                continue; // its session ends here
            }
            run.bundle->writeSettings(settings);
            if (!startAndMeasure(run, run.bundle->executable(), {}, QStringLiteral("Vellomar"),
                                 ours))
                return 1;
            run.idleCpuStart = cpuMs(run.program->processId());
            run.idleSince.start();
            started.push_back(std::move(run));
        }
    }
    // The idle periods overlap, so the whole benchmark takes about one idle period.
    for (Run& run : started) {
        const qint64 left = qint64(idleSeconds) * 1000 - run.idleSince.elapsed();
        if (left > 0)
            QThread::msleep(quint64(left));
        idleCpu.push_back(cpuMs(run.program->processId()) - run.idleCpuStart);
        if (!run.bundle->scriptsRun().isEmpty())
            std::fprintf(stderr, "warning: an action script ran during the idle period\n");
    }

    printFigure("start to docked tray icon", ours.dockMs, bare.dockMs, 0, "ms");
    printFigure("CPU time to start", ours.cpuMs, bare.cpuMs, 0, "ms");
    printFigure("resident memory after start", ours.rssMiB, bare.rssMiB, 1, "MiB");
    printFigure("resident memory once the menu was opened", ours.menuRssMiB, bare.menuRssMiB, 1,
                "MiB");
    std::printf("CPU time over %d s idle with one entry on: %.0f ms (median of %d: %s)\n",
                idleSeconds, median(idleCpu), runs, qPrintable(list(idleCpu, 0)));
    return 0;
}
