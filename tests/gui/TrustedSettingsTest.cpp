// What the user is shown is what is stored: an Apply never turns a confirmation off by itself,
// a damaged countdown waits as long as a saved one would, and a save or first run that cannot
// write the settings says so.

#include "gui/PrefsWindowFixture.h"

#include "core/App.h"
#include "core/ShutDownWindow.h"
#include "framework/Date.h"
#include "framework/Text.h"
#include "support/ConfirmationProbe.h"
#include "support/FileSizeLimit.h"
#include "support/MessageWatch.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

class TrustedSettingsTest : public PrefsWindowFixture
{
};

} // namespace

TEST_F(TrustedSettingsTest, ConfirmationBoxesAreTickedUnlessStoredAsFalse)
{
    const struct
    {
        const char* what;
        QByteArray file;
        bool ticked;
    } cases[] = {
        {"keys missing", "ShowPrefsOnStart=True\n", true},
        {"empty file", "", true},
        {"empty values", "Confirm=\nAskWhenManual=\n", true},
        {"a NUL byte inside", QByteArray("Confirm=Fa\0lse\nAskWhenManual=Fa\0lse\n", 36), true},
        {"invalid UTF-8", "Confirm=F\xFFlse\nAskWhenManual=\xC3\n", true},
        {"a note after the value", "Confirm=False # note\nAskWhenManual=False # note\n", true},
        {"True", "Confirm=True\nAskWhenManual=True\n", true},
        {"False", "Confirm=False\nAskWhenManual=False\n", false},
        {"False in other letter cases", "Confirm=fALSE\nAskWhenManual=false\n", false},
    };
    PrefsWindow& w = window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(c.file);
        w.LoadEverything();
        EXPECT_EQ(w.cbConfirm()->isChecked(), c.ticked);
        EXPECT_EQ(w.cbAskWhenManual()->isChecked(), c.ticked);
        // The options that depend on the question follow it.
        for (QWidget* dependent : std::initializer_list<QWidget*>{
                 w.cbBeep(), w.cbAutoClose(), w.edAutoCloseSec(), w.cbPrevent(), w.cbCancel()})
            EXPECT_EQ(dependent->isEnabled(), c.ticked) << dependent->objectName().toStdString();
    }
}

TEST_F(TrustedSettingsTest, AnApplyWithoutEditsKeepsAskingBeforeActions)
{
    writeSettings("ShowPrefsOnStart=True\n");
    PrefsWindow& w = window();
    {
        NoModalExpected none;
        w.btnApplyClose()->click(); // "Apply"
    }
    EXPECT_EQ(pref("Confirm"), "True");
    EXPECT_EQ(pref("AskWhenManual"), "True");
    EXPECT_TRUE(AsksBefore(PowerAction::ShutDown, true)) << "Shut Down from the menu";
    EXPECT_TRUE(AsksBefore(PowerAction::ShutDown, false)) << "a scheduled shut down";
    EXPECT_TRUE(platform.scripts.isEmpty());

    // A stored "False" still loads unticked, and stays so.
    writeSettings("Confirm=False\nAskWhenManual=FALSE\n");
    w.LoadEverything();
    w.btnApplyClose()->click();
    EXPECT_EQ(pref("Confirm"), "False");
    EXPECT_EQ(pref("AskWhenManual"), "False");
    EXPECT_FALSE(AsksBefore(PowerAction::ShutDown, true));
    EXPECT_EQ(platform.scripts, QList<int>{171});
}

// The confirmation reads the countdown as the save would store it: a file the program wrote
// counts down for the time it holds, a damaged one as long as the save would have made it.
TEST_F(TrustedSettingsTest, ADamagedCountdownWaitsAsLongAsASavedOne)
{
    const struct
    {
        const char* lines;
        int seconds;
    } cases[] = {
        {"", 45},
        {"AutoCloseMin=0\nAutoCloseSec=-1\n", 45},
        {"AutoCloseMin=0\nAutoCloseSec=0\n", 45},
        {"AutoCloseMin=0\nAutoCloseSec=abc\n", 45},
        {"AutoCloseMin=0\nAutoCloseSec=4\n", 45},
        {"AutoCloseMin=0\nAutoCloseSec=60\n", 45},
        {"AutoCloseMin=0\nAutoCloseSec=-99999999999\n", 45},
        {"AutoCloseMin=abc\nAutoCloseSec=\n", 45},
        {"AutoCloseMin=-1\nAutoCloseSec=10\n", 10},
        {"AutoCloseMin=60\nAutoCloseSec=10\n", 10},
        {"AutoCloseMin=1e300\nAutoCloseSec=30\n", 30},
        // As the program writes them.
        {"AutoCloseMin=0\nAutoCloseSec=5\n", 5},
        {"AutoCloseMin=2\nAutoCloseSec=30\n", 150},
        {"AutoCloseMin=59\nAutoCloseSec=59\n", 3599},
        {"AutoCloseMin=07\nAutoCloseSec=07\n", 427},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        writeSettings(QByteArray("AutoClose=True\n") + c.lines);
        ShutDownWindow& confirmation = fw::Window::Instance<ShutDownWindow>();
        ASSERT_TRUE(confirmation.TargetTime.has_value());
        EXPECT_EQ(qint64(confirmation.TargetTime->TotalSeconds() - fw::Date().TotalSeconds()),
                  c.seconds);
        // One tick later it is still counting, with no click.
        clock.advanceSeconds(1);
        emit confirmation.LabelTimer()->action(confirmation.LabelTimer());
        EXPECT_FALSE(confirmation.isClosed());
        EXPECT_FALSE(Globals::GoAhead);
        confirmation.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The save stores the same countdown.
        PrefsWindow& w = window();
        w.LoadEverything();
        w.btnApplyClose()->click();
        EXPECT_EQ(fw::ValInt(pref("AutoCloseMin")) * 60 + fw::ValInt(pref("AutoCloseSec")),
                  c.seconds);
    }
}

// A save whose writes cannot reach the file says so once, naming the file and the reason; the
// window stays up with what the user chose. Read-only folders, full and read-only disks are
// tried on the store itself.
TEST_F(TrustedSettingsTest, ASaveThatCannotWriteSaysSoOnceAndTheWindowStays)
{
    const QByteArray oldHome = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
    qputenv("HOME", QFile::encodeName(tempPath()));
    const QString start =
        QStringLiteral("Vellomar could not save its settings to ~/config/Brackenvale/"
                       "Vellomar.prefs: ");
    const QByteArray valid = "Confirm=True\nEveryday=False\n";
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"a folder in place of the file",
         [this] {
             QFile::remove(settingsFile());
             QDir().mkpath(settingsFile());
         },
         "it is not a plain file that Vellomar can read"},
        {"Brackenvale is a file",
         [this] {
             QDir(settingsFolder()).removeRecursively();
             QFile blocker(settingsFolder());
             blocker.open(QIODevice::WriteOnly);
         },
         "a file stands where a folder should be"},
        {"an oversized file",
         [&] { writeSettings(valid + "Long=" + QByteArray(1024 * 1024, 'x') + "\n"); },
         "the file is larger than 1 MiB, more than a settings file can be"},
        {"Vellomar.prefs.tmp is a folder", [this] { QDir().mkpath(settingsFile() + ".tmp"); },
         "~/config/Brackenvale/Vellomar.prefs.tmp is in the way and cannot be replaced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(settingsFolder());
        QDir(settingsFolder()).removeRecursively();
        writeSettings(valid);
        PrefsWindow& w = window();
        w.LoadEverything();
        w.Show();
        c.arrange();
        w.cbBeep()->setChecked(true);

        MessageWatch watch;
        w.btnApplyClose()->click(); // "Apply"
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(watch.boxes.join('|').toStdString(),
                  (start + QString::fromUtf8(c.reason) + u'.').toStdString());
        w.btnOK()->click(); // "Apply & Close"
        EXPECT_EQ(watch.boxes.size(), 2);
        EXPECT_TRUE(w.isVisible()) << "the window stays up";
        EXPECT_TRUE(w.cbBeep()->isChecked());

        // Mended, the next "Apply & Close" saves and closes without a word.
        QFile::remove(settingsFolder());
        QDir(settingsFolder()).removeRecursively();
        w.btnOK()->click();
        EXPECT_EQ(watch.boxes.size(), 2);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(pref("Beep"), "True");
    }
}

TEST_F(TrustedSettingsTest, AFileSizeLimitFailsTheSaveAndARefusedEntryStillGetsItsMessage)
{
    writeSettings("Confirm=True\nEveryday=False\n");
    PrefsWindow& w = window();
    w.cbEveryday()->setChecked(true);
    w.edEverydayHour()->setText("13"); // refused
    FileSizeLimit limit(0);
    ASSERT_TRUE(limit.set());
    MessageWatch watch;
    w.btnApplyClose()->click();
    limit.release();
    EXPECT_EQ(watch.boxes.size(), 1);
    EXPECT_TRUE(watch.boxes.value(0).endsWith(": the file size limit was reached."))
        << watch.boxes.value(0).toStdString();
    EXPECT_EQ(watch.messages, QStringList{"The value for Everyday time is invalid."});
}

TEST_F(TrustedSettingsTest, AFirstRunThatCannotWriteItsDefaultsSaysSoOnce)
{
    QFile blocker(settingsFolder()); // a file where the folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MessageWatch watch;
    App app;
    app.Event_Open();
    ASSERT_EQ(watch.boxes.size(), 1);
    EXPECT_TRUE(watch.boxes[0].startsWith("Vellomar could not save its settings to " +
                                          settingsFile() + ": "))
        << watch.boxes[0].toStdString();
    EXPECT_TRUE(app.statusItem()) << "the program runs on";
}

// A settings file the user may not read is told once, at start, with its reason; the schedule's
// minute ticks read it again without a word, and the program runs on asking before actions.
TEST_F(TrustedSettingsTest, AFileThatCannotBeReadIsToldOnceAtStart)
{
    writeSettings("ShowPrefsOnStart=False\nConfirm=False\nAskWhenManual=False\n");
    ASSERT_TRUE(QFile::setPermissions(settingsFile(), QFile::WriteOwner));
    QStringList boxes;
    bool asks = false;
    const int result = RunUnprivilegedHere(tempPath(), [&] {
        MessageWatch watch;
        App app;
        app.Event_Open();
        PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
        for (int tick = 0; tick < 3; ++tick)
            prefs.Timer1_Action(prefs.Timer1());
        boxes = watch.boxes;
        asks = AsksBefore(PowerAction::Sleep, true);
        return 0;
    });
    QFile::setPermissions(settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(result, 0) << "could not run as another user";
    EXPECT_EQ(boxes, QStringList{"Vellomar could not read its settings from " + settingsFile() +
                                 ": permission denied."});
    EXPECT_TRUE(asks);
    EXPECT_TRUE(platform.scripts.isEmpty());
}

// With a file size limit of zero the program's first write, its lock file, fails; the program
// runs on instead of being ended by the limit's signal.
TEST_F(TrustedSettingsTest, AFileSizeLimitDoesNotEndTheProgramAtStart)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    writeSettings("ShowPrefsOnStart=False\n");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([] {
        const rlimit none = {0, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &none);
    });
    QByteArray errors;
    QObject::connect(&program, &QProcess::readyReadStandardError,
                     [&] { errors += program.readAllStandardError(); });
    program.start(QStringLiteral(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // It says it could not make its lock file once it has tried, then goes on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return errors.contains("vellomar.lock") || program.state() == QProcess::NotRunning; },
        30000));
    EXPECT_EQ(program.state(), QProcess::Running)
        << "exit status " << program.exitStatus() << ": " << errors.toStdString();
    program.kill();
    program.waitForFinished(10000);
}
