// The dispatcher running the action scripts of a copied bundle, through the desktop platform: a
// script that fails is reported, and while one runs the program stays responsive and drops
// further requests. The copy's scripts only record or wait; none asks for a power action.

#include "gui/PrefsWindowFixture.h"

#include "core/AboutWindow.h"
#include "core/NotifyBoxWindow.h"
#include "framework/Application.h"
#include "support/BundleCopy.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTest>

namespace {

// What the sanitizers reported for a process that has ended: under ./scripts/sanitize.sh each
// process writes its report to a file of its own under ASAN_OPTIONS' log_path, named by its id.
QString sanitizerReport(qint64 pid)
{
    for (const QString& option : qEnvironmentVariable("ASAN_OPTIONS").split(u':')) {
        if (!option.startsWith(QLatin1String("log_path=")))
            continue;
        QFile report(option.mid(9) + u'.' + QString::number(pid));
        if (report.open(QIODevice::ReadOnly))
            return QString::fromLocal8Bit(report.readAll());
    }
    return {};
}

class ActionScriptTest : public PrefsWindowFixture
{
protected:
    void SetUp() override
    {
        PrefsWindowFixture::SetUp();
        ASSERT_TRUE(bundle.isValid()) << bundle.error().toStdString();
        fw::Application::SetExecutableFileForTesting(bundle.executable());
        // The desktop platform, not the fixture's recording one, runs the copy's scripts.
        fw::Platform::setInstance(nullptr);
        writeSettings("AskWhenManual=False\nConfirm=False\n");
    }

    void TearDown() override
    {
        fw::Application::SetExecutableFileForTesting(QString());
        PrefsWindowFixture::TearDown();
    }

    QString workFile(const char* name) const
    {
        return bundle.workPath() + u'/' + QString::fromLatin1(name);
    }

    // A script that says it has started, waits until the test lets it go (at most half a
    // minute or so, so that a broken wait fails instead of hanging), notes that it ran, then
    // ends with the tail.
    void setWaitingScript(int number, const char* tail = "")
    {
        bundle.setScript(number, QStringLiteral("touch '%1'\n"
                                                "i=0\n"
                                                "while [ ! -e '%2' ] && [ $i -lt 600 ]; do\n"
                                                "  sleep 0.05; i=$((i + 1))\n"
                                                "done\n"
                                                "echo %3 >> '%4'\n")
                                         .arg(started(), release())
                                         .arg(number)
                                         .arg(workFile("scripts.log"))
                                         .toUtf8() +
                                     tail);
    }
    QString started() const { return workFile("started"); }
    QString release() const { return workFile("release"); }
    void letTheScriptGo() const
    {
        QFile f(release());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }

    BundleCopy bundle;
};

struct FailureCase
{
    const char* name;
    PowerAction action;
    const char* script; // nullptr: the script is missing
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptFailureTest : public ActionScriptTest, public ::testing::WithParamInterface<FailureCase>
{
};

const FailureCase kFailureCases[] = {
    {"MissingShutDown", PowerAction::ShutDown, nullptr,
     "Vellomar could not shut down this machine."},
    {"RestartRefused", PowerAction::Restart, "exit 1\n",
     "Vellomar could not restart this machine."},
    {"SleepKilled", PowerAction::Sleep, "kill -KILL $$\n",
     "Vellomar could not put this machine to sleep."},
    {"LogOffRefused", PowerAction::LogOff, "exit 4\n", "Vellomar could not log you off."},
};

TEST_P(ScriptFailureTest, IsReportedAndTheProgramStays)
{
    const FailureCase& c = GetParam();
    const int number = PowerActions::ScriptNumber(c.action);
    if (c.script)
        bundle.setScript(number, c.script);
    else
        ASSERT_TRUE(QFile::remove(bundle.scriptPath(number)));
    PrefsWindow& prefs = window();

    QString shown;
    onNextModal(
        [&](QWidget* w) {
            auto* box = qobject_cast<NotifyBoxWindow*>(w);
            ASSERT_NE(box, nullptr) << "not an error box";
            shown = box->stMsg()->text();
            box->btnOk()->click();
        },
        nullptr, 30000);
    const int code = runInEventLoop([&] { Globals::HandlePower(c.action, true); });
    EXPECT_EQ(code, kNotQuit);
    EXPECT_EQ(shown, c.message);
    EXPECT_EQ(fw::Window::Find<PrefsWindow>(), &prefs);
    EXPECT_EQ(prefs.Timer1()->Mode(), fw::Timer::Multiple);
    EXPECT_TRUE(bundle.scriptsRun().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The dispatcher waits for a script in the event loop, which may last as long as a password
// prompt is up: timers go on firing meanwhile, and requests from the menu or the schedule are
// dropped.
TEST_F(ActionScriptTest, WhileAScriptRunsTimersFireAndFurtherRequestsAreDropped)
{
    writeSettings("AskWhenManual=False\nConfirm=False\n"
                  "Everyday=True\nEverydayAction=0\nEverydayTime=0931\n");
    PrefsWindow& prefs = window(); // the scheduler starts at 09:30:00

    setWaitingScript(170);

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    bool sawScriptRunning = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (sawScriptRunning || !QFile::exists(started()))
            return;
        sawScriptRunning = true;
        EXPECT_TRUE(Globals::RunningAction);
        // A log off from the menu and the schedule's due shut down are both dropped.
        Globals::HandlePower(PowerAction::LogOff, true);
        clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 31, 0, 200)));
        prefs.Timer1_Action(prefs.Timer1());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        const int before = ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > before + 3; }, 10000));
        letTheScriptGo();
    });
    watch.start(10);

    const int code = runInEventLoop([] { Globals::HandlePower(PowerAction::Sleep, true); });
    EXPECT_EQ(code, kNotQuit);
    EXPECT_TRUE(sawScriptRunning) << "no timer fired while the script ran";
    EXPECT_EQ(bundle.scriptsRun(), QStringList{"170"});
    EXPECT_FALSE(Globals::RunningAction);
    EXPECT_EQ(fw::Window::Find<PrefsWindow>(), &prefs);
}

// A window opened from the tray while a script runs, and left up, does not hold the dispatcher:
// what follows the script's end comes at once (the error box, the hiding, the quitting), and
// the next request is taken.
enum class After { GoesOn, ErrorBox, Quits };

struct MeanwhileCase
{
    const char* name;
    PowerAction action;
    const char* tail; // how the script ends once let go
    bool preferences; // else the about box is opened meanwhile
    After after;
};

void PrintTo(const MeanwhileCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowOpenedMeanwhileTest : public ActionScriptTest,
                                  public ::testing::WithParamInterface<MeanwhileCase>
{
};

const MeanwhileCase kMeanwhileCases[] = {
    {"SleepUnderAbout", PowerAction::Sleep, "", false, After::GoesOn},
    {"SleepUnderPreferences", PowerAction::Sleep, "", true, After::GoesOn},
    {"FailedLogOffUnderAbout", PowerAction::LogOff, "exit 1\n", false, After::ErrorBox},
    {"RestartUnderAbout", PowerAction::Restart, "", false, After::Quits},
};

TEST_P(WindowOpenedMeanwhileTest, TheDispatcherGoesOnWhenTheScriptEnds)
{
    const MeanwhileCase& c = GetParam();
    const int number = PowerActions::ScriptNumber(c.action);
    setWaitingScript(number, c.tail);
    window(); // the scheduler runs

    // Once the script runs, the window is opened from the tray and left up; then the script
    // is let go.
    QPointer<fw::Window> later;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!QFile::exists(started()))
            return;
        watch.stop();
        if (c.preferences) {
            window().LoadEverything();
            later = &window();
        } else {
            later = &fw::Window::Instance<AboutWindow>();
        }
        QTimer::singleShot(0, [this] { letTheScriptGo(); });
        later->ShowModal();
    });
    watch.start(10);

    // The error box is answered; the about box stays up all along.
    QString shown;
    bool laterUpAtTheBox = false;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        NotifyBoxWindow* box = fw::Window::Find<NotifyBoxWindow>();
        if (!box || !box->Visible())
            return;
        boxWatch.stop();
        shown = box->stMsg()->text();
        laterUpAtTheBox = later && later->Visible();
        box->btnOk()->click();
    });
    boxWatch.start(10);

    // Should the dispatcher wait for the window, the window is closed after a while so that
    // the test fails instead of hanging.
    bool waitedForTheWindow = false;
    QTimer::singleShot(40000, [&] {
        waitedForTheWindow = true;
        if (later)
            later->Hide();
    });

    const int code = runInEventLoop([&] { Globals::HandlePower(c.action, true); });

    EXPECT_FALSE(waitedForTheWindow) << "the dispatcher waited for the window opened meanwhile";
    EXPECT_EQ(bundle.scriptsRun(), QStringList{QString::number(number)});
    EXPECT_FALSE(Globals::RunningAction);
    ASSERT_FALSE(later.isNull());
    switch (c.after) {
    case After::GoesOn:
        EXPECT_EQ(code, kNotQuit);
        // A sleep hides the schedule window; the about box stays up.
        EXPECT_EQ(later->Visible(), !c.preferences);
        // A request from the menu is taken at once.
        EXPECT_EQ(runInEventLoop([] { Globals::HandlePower(PowerAction::LogOff, true); }),
                  kNotQuit);
        EXPECT_EQ(bundle.scriptsRun(),
                  QStringList({QString::number(number),
                               QString::number(PowerActions::ScriptNumber(PowerAction::LogOff))}));
        break;
    case After::ErrorBox:
        EXPECT_EQ(code, kNotQuit);
        EXPECT_EQ(shown, PowerActions::FailureMessage(c.action));
        EXPECT_TRUE(laterUpAtTheBox);
        break;
    case After::Quits:
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(later->Visible());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowOpenedMeanwhileTest, ::testing::ValuesIn(kMeanwhileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Quit while a script runs ends the program at once, and the script runs on to its end.
TEST_F(ActionScriptTest, QuitWhileAScriptRunsQuitsAtOnceAndTheScriptGoesOn)
{
    setWaitingScript(170);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!QFile::exists(started()))
            return;
        watch.stop();
        Globals::DoQuit();
    });
    watch.start(10);

    QElapsedTimer elapsed;
    elapsed.start();
    const int code = runInEventLoop([] { Globals::HandlePower(PowerAction::Sleep, true); });
    EXPECT_EQ(code, 0);
    EXPECT_LT(elapsed.elapsed(), 10000) << "the program waited for the script";
    EXPECT_EQ(fw::Window::Find<NotifyBoxWindow>(), nullptr) << "no failure to report";

    // The script was neither killed nor cut short: let go, it finishes.
    EXPECT_TRUE(bundle.scriptsRun().isEmpty());
    letTheScriptGo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bundle.scriptsRun() == QStringList{"170"}; }, 20000));
}

// The same as the user does it, in a program of its own whose ending is looked at: Sleep from
// the status menu, then "Quit Vellomar" while the script runs. The program ends at once and
// cleanly, with no sanitizer report about the script it left running, and the script goes on
// after the program has gone.
TEST_F(ActionScriptTest, QuitFromTheMenuWhileAScriptRunsEndsTheProgramCleanly)
{
    writeSettings("AskWhenManual=False\nConfirm=False\nShowPrefsOnStart=False\n");
    setWaitingScript(170);

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VELLOMAR_QUIT_WHILE_SCRIPT_RUNS),
                  {bundle.executable(), started()});
    ASSERT_TRUE(program.waitForStarted(10000));
    const qint64 pid = program.processId();
    // The script waits for the test until the program has ended; a program that waited for it
    // would end only once the script gave up, having recorded its run.
    const bool ended = program.waitForFinished(90000);
    if (!ended)
        program.kill();
    program.waitForFinished(10000);
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString report = sanitizerReport(pid);
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
    EXPECT_TRUE(QFile::exists(started())) << "the script did not run";
    EXPECT_TRUE(bundle.scriptsRun().isEmpty()) << "the program waited for the script";

    // The script was neither killed nor cut short: let go, it finishes.
    letTheScriptGo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bundle.scriptsRun() == QStringList{"170"}; }, 20000));
}

} // namespace
