// Start-up and idle figures of the real program on a private X server with a tray host:
// the time from start to the docked tray icon, the resident memory after start, and the CPU
// time used while idle with one schedule entry on. Each figure is the median of several runs;
// the program runs from a copied bundle whose action scripts only record.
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

    std::vector<double> dockMs, rssMiB, idleCpu;
    std::vector<Run> started;
    for (int i = 0; i < runs; ++i) {
        Run run;
        run.bundle = std::make_unique<BundleCopy>();
        run.session = std::make_unique<XSession>();
        if (!run.bundle->isValid() || !run.session->isValid()) {
            std::fprintf(stderr, "setup failed: %s %s\n", qPrintable(run.bundle->error()),
                         qPrintable(run.session->error()));
            return 1;
        }
        run.bundle->writeSettings(settings);
        QElapsedTimer clock;
        clock.start();
        run.program = run.session->start(run.bundle->executable(), {},
                                         run.session->environment(run.bundle->configHome()));
        const auto icon = run.session->waitForWindow(
            QStringLiteral("Vellomar"), [](const QRect& r) { return r.width() <= 64; }, 20000);
        if (!icon) {
            std::fprintf(stderr, "the tray icon did not dock\n");
            return 1;
        }
        dockMs.push_back(double(clock.elapsed()));
        QThread::sleep(2);
        rssMiB.push_back(statusKb(run.program->processId(), "VmRSS") / 1024.0);
        run.idleCpuStart = cpuMs(run.program->processId());
        run.idleSince.start();
        started.push_back(std::move(run));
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

    std::printf("start to docked tray icon: %.0f ms (median of %d: %s)\n", median(dockMs), runs,
                qPrintable(list(dockMs, 0)));
    std::printf("resident memory after start: %.1f MiB (median of %d: %s)\n", median(rssMiB), runs,
                qPrintable(list(rssMiB, 1)));
    std::printf("CPU time over %d s idle with one entry on: %.0f ms (median of %d: %s)\n",
                idleSeconds, median(idleCpu), runs, qPrintable(list(idleCpu, 0)));
    return 0;
}
