// Start-up, loading and saving with a settings file nobody would write by hand: random bytes,
// thousands of lines, or a folder the program may not write to. Nothing may crash, and a save
// must leave a file that reads back.

#include "gui/PrefsWindowFixture.h"

#include "core/App.h"
#include "core/ShutDownWindow.h"
#include "schedule/EntryRow.h"
#include "support/ConfirmationProbe.h"
#include "support/FileSizeLimit.h"
#include "support/MessageWatch.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>

namespace {

class HostileSettingsTest : public PrefsWindowFixture
{
protected:
    // Starts the program's application object, loads the schedule window again as
    // "Preferences" does, and saves it as "Apply" does.
    void startLoadAndSave()
    {
        App app;
        app.Event_Open();
        ASSERT_TRUE(app.statusItem());
        PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
        prefs.LoadEverything();
        // Untick every entry so the save does not stop at a time made of junk.
        for (const char* word : SupPrefs::kEntryWords)
            EntryRow(prefs, QString::fromLatin1(word)).box->setChecked(false);
        prefs.SaveSettings();
    }
};

} // namespace

TEST_F(HostileSettingsTest, RandomBytesAndThousandsOfLines)
{
    QRandomGenerator rng(7);
    QList<QPair<QString, QByteArray>> fixtures;
    for (int seed = 0; seed < 3; ++seed) {
        QByteArray bytes;
        for (int i = 0; i < 64 * 1024; ++i)
            bytes += char(rng.bounded(256));
        fixtures.append({QStringLiteral("random bytes %1").arg(seed), bytes});
    }
    QByteArray lines;
    for (int i = 0; i < 5000; ++i)
        lines += "Key" + QByteArray::number(i) + "=" + QByteArray::number(rng.generate()) + "\n";
    lines += "ShowPrefsOnStart=False\nEverydayTime=0930\nOnYear=99999999999999\n";
    fixtures.append({QStringLiteral("thousands of lines"), lines});
    fixtures.append({QStringLiteral("values of the wrong form"),
                     "ShowPrefsOnStart=maybe\nEverydayAction=-7\nOnMonth=400\nOnDay=x\n"
                     "AutoCloseMin=1e300\nAutoCloseSec=-99999999999\nSunTime=2\n"});

    for (const auto& [what, content] : fixtures) {
        SCOPED_TRACE(what.toStdString());
        writeSettings(content);
        startLoadAndSave();
        if (auto* w = fw::Window::Find<PrefsWindow>())
            w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(SupPrefs::GetPref("Everyday"), "False");
        EXPECT_EQ(SupPrefs::GetPref("AutoCloseSec"), "45");
        EXPECT_EQ(SupPrefs::GetPref("AddToLogInItems"), "False");
    }
}

TEST_F(HostileSettingsTest, FolderTheProgramMayNotWriteKeepsItRunningOnItsDefaults)
{
    QDir().mkpath(settingsFolder());
    QFile::setPermissions(settingsFolder(), QFile::ReadOwner | QFile::ExeOwner);
    // Root ignores permissions; a file size limit of zero fails every write for root too.
    std::signal(SIGXFSZ, SIG_IGN);
    FileSizeLimit limit(0);

    {
        // The first run and the save each say once that the settings could not be saved.
        MessageWatch watch;
        startLoadAndSave();
        EXPECT_EQ(watch.boxes.size(), 2);
        for (const QString& box : std::as_const(watch.boxes))
            EXPECT_TRUE(
                box.startsWith("Vellomar could not save its settings to " + settingsFile() + ": "))
                << box.toStdString();
    }
    PrefsWindow& prefs = fw::Window::Instance<PrefsWindow>();
    EXPECT_EQ(prefs.Timer1()->Mode(), fw::Timer::Multiple); // the scheduler runs
    // The settings cannot be read: the question is asked all the same, as the defaults would.
    bool asked = false;
    onNextModal([&](QWidget* w) {
        auto* confirmation = qobject_cast<ShutDownWindow*>(w);
        ASSERT_NE(confirmation, nullptr);
        asked = true;
        EXPECT_TRUE(platform.scripts.isEmpty());
        confirmation->btnOk()->click();
    });
    Globals::HandlePower(PowerAction::Sleep, true);
    EXPECT_TRUE(asked);
    EXPECT_EQ(platform.scripts, QList<int>{170});

    limit.release();
    EXPECT_EQ(SupPrefs::PrefFileName(), QString());
    EXPECT_TRUE(QDir(settingsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(HostileSettingsTest, SettingsFileThatIsAFolderStillAsksBeforeAnAction)
{
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    for (const bool manual : {true, false}) {
        SCOPED_TRACE(manual);
        EXPECT_TRUE(AsksBefore(PowerAction::ShutDown, manual));
    }
    EXPECT_TRUE(platform.scripts.isEmpty());
}
