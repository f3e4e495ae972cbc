// Saving the schedule window: 47 PutPref calls in a row, each reading and rewriting a file of
// 48 short lines.
#include "core/SupPrefs.h"
#include "framework/Application.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_SaveScheduleWindow(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    fw::Application::SetExecutableFileForTesting(home.path() + QStringLiteral("/bin/Vellomar"));
    SupPrefs::WriteFirstRunDefaults();

    QStringList keys = {"ShowPrefsOnStart", "Confirm",     "Beep",   "BeepMore",
                        "AutoClose",        "Prevent",     "Cancel", "AskWhenManual",
                        "AutoCloseMin",     "AutoCloseSec"};
    for (const char* word : SupPrefs::kEntryWords) {
        const QString x = QString::fromLatin1(word);
        keys << x << x + "Action" << x + "Time";
        if (x == "On")
            keys << "OnDay"
                 << "OnMonth"
                 << "OnYear";
    }
    keys << "AddToLogInItems";
    int round = 0;
    for (auto _ : state) {
        const QString value = QString::number(++round % 2);
        for (const QString& key : keys)
            SupPrefs::PutPref(key, value);
    }
    state.counters["keys"] = double(keys.size());
}
BENCHMARK(BM_SaveScheduleWindow)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
