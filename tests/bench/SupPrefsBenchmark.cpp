// Saving the schedule window: 47 PutPref calls in a row on a file of 48 short lines, one by
// one (each reads and rewrites the file) and gathered in one batch (one rewrite), as the
// window saves. Run it on a disk, not on tmpfs: TMPDIR=/some/disk/folder suprefs_benchmark
#include "core/SupPrefs.h"
#include "framework/Application.h"
#include "support/SavedKeys.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

static void saveScheduleWindow(benchmark::State& state, bool inOneBatch)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    fw::Application::SetExecutableFileForTesting(home.path() + QStringLiteral("/bin/Vellomar"));
    SupPrefs::WriteFirstRunDefaults();

    const QStringList keys = SavedKeys();
    int round = 0;
    for (auto _ : state) {
        const QString value = QString::number(++round % 2);
        std::optional<SupPrefs::Batch> batch;
        if (inOneBatch)
            batch.emplace();
        for (const QString& key : keys)
            SupPrefs::PutPref(key, value);
    }
    state.counters["keys"] = double(keys.size());
}

static void BM_SaveScheduleWindowOneByOne(benchmark::State& state)
{
    saveScheduleWindow(state, false);
}
BENCHMARK(BM_SaveScheduleWindowOneByOne)->Unit(benchmark::kMillisecond);

static void BM_SaveScheduleWindowInOneBatch(benchmark::State& state)
{
    saveScheduleWindow(state, true);
}
BENCHMARK(BM_SaveScheduleWindowInOneBatch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
