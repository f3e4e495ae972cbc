// One full save of the schedule window ("Apply"): the options, the eleven entries, the login
// item and the scheduler's realignment, as the median of several saves.
//
//   save_benchmark [runs=5]     (on a disk, not on tmpfs: TMPDIR=/some/disk/folder)

#include "core/SupPrefs.h"
#include "framework/Application.h"
#include "schedule/PrefsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 5) * 10;

    // A settings folder and a bundle of its own, so the login item is written as well.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    QDir().mkpath(home.path() + QStringLiteral("/Vellomar.app/Contents/bin"));
    fw::Application::SetExecutableFileForTesting(
        home.path() + QStringLiteral("/Vellomar.app/Contents/bin/Vellomar"));
    SupPrefs::WriteFirstRunDefaults();
    SupPrefs::PutPref(QStringLiteral("AddToLogInItems"), QStringLiteral("True"));

    PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
    prefs.LoadEverything();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prefs.cbEveryday()->setChecked(i % 2 == 0); // something to store each time
        QElapsedTimer t;
        t.start();
        prefs.SaveSettings();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("full save of the schedule window: %.1f ms (median of %d saves, %.1f to %.1f)\n",
                ms[ms.size() / 2], runs, ms.front(), ms.back());
    return 0;
}
