// The dispatcher running the action scripts of a copied bundle, through the desktop platform: a
// script that fails is reported, and while one runs the program stays responsive and drops
// further requests. The copy's scripts only record or wait; none asks for a power action.

#include "gui/PrefsWindowFixture.h"

#include "core/NotifyBoxWindow.h"
#include "framework/Application.h"
#include "support/BundleCopy.h"

#include <QFile>
#include <QTest>

namespace {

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

// Fault: the dispatcher waited for the script with the event loop stopped, so while a password
// prompt was up the tray menu did not open and the windows did not redraw.
TEST_F(ActionScriptTest, WhileAScriptRunsTimersFireAndFurtherRequestsAreDropped)
{
    writeSettings("AskWhenManual=False\nConfirm=False\n"
                  "Everyday=True\nEverydayAction=0\nEverydayTime=0931\n");
    PrefsWindow& prefs = window(); // the scheduler starts at 09:30:00

    // The sleep script says it has started, then waits until the test lets it go (at most
    // half a minute or so, so that a broken wait fails instead of hanging).
    const QString started = workFile("started");
    const QString release = workFile("release");
    bundle.setScript(170, QStringLiteral("touch '%1'\n"
                                         "i=0\n"
                                         "while [ ! -e '%2' ] && [ $i -lt 600 ]; do\n"
                                         "  sleep 0.05; i=$((i + 1))\n"
                                         "done\n"
                                         "echo 170 >> '%3'\n")
                              .arg(started, release, workFile("scripts.log"))
                              .toUtf8());

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    bool sawScriptRunning = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (sawScriptRunning || !QFile::exists(started))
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
        QFile f(release);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    });
    watch.start(10);

    const int code = runInEventLoop([] { Globals::HandlePower(PowerAction::Sleep, true); });
    EXPECT_EQ(code, kNotQuit);
    EXPECT_TRUE(sawScriptRunning) << "no timer fired while the script ran";
    EXPECT_EQ(bundle.scriptsRun(), QStringList{"170"});
    EXPECT_FALSE(Globals::RunningAction);
    EXPECT_EQ(fw::Window::Find<PrefsWindow>(), &prefs);
}

} // namespace
