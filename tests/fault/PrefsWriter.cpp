// Writes settings from a process of its own, so that tests can run several writers at once.
//
//   prefs_writer <executable name> <start file> first-run
//   prefs_writer <executable name> <start file> keys <prefix> <count>
//
// Each waits until the start file exists, so that the writers begin together. "keys" stores
// <prefix>0 .. <prefix><count - 1> one by one and, after each, adds one to "Counter" (read and
// written in one batch).
#include "core/SupPrefs.h"
#include "framework/Application.h"
#include "framework/Text.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    fw::Application::SetExecutableFileForTesting(args[1]);
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(args[2])) {
        if (deadline.hasExpired())
            return 3;
        QThread::usleep(200);
    }
    if (args[3] == QLatin1String("first-run")) {
        SupPrefs::WriteFirstRunDefaults();
        return 0;
    }
    if (args[3] == QLatin1String("keys") && args.size() == 6) {
        const int count = args[5].toInt();
        for (int i = 0; i < count; ++i) {
            SupPrefs::PutPref(args[4] + QString::number(i), QString::number(i));
            SupPrefs::Batch batch;
            const int counter = fw::ValInt(SupPrefs::GetPref(QStringLiteral("Counter")));
            SupPrefs::PutPref(QStringLiteral("Counter"), QString::number(counter + 1));
        }
        return 0;
    }
    return 2;
}
