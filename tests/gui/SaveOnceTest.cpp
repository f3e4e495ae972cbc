// The schedule window's save reaches the settings file in one write, and a refused save has
// put what it stored on disk before its message comes up: the message's event loop runs the
// scheduler, which reads the file.

#include "gui/PrefsWindowFixture.h"

#include "support/FileReplacements.h"

namespace {

class SaveOnceTest : public PrefsWindowFixture
{
};

} // namespace

TEST_F(SaveOnceTest, ASaveIsOneWriteOfTheFile)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    w.LoadEverything();
    w.cbBeep()->setChecked(false);
    w.edSatHour()->setText("7");
    FileReplacements writes(settingsFolder(), "Vellomar.prefs");
    ASSERT_TRUE(writes.valid());
    {
        NoModalExpected none;
        w.SaveSettings();
    }
    EXPECT_EQ(writes.take(), 1);
    EXPECT_EQ(pref("Beep"), "False");
    EXPECT_EQ(pref("SatTime"), "0715");
    EXPECT_EQ(settingsLines().size(), 48);
}

TEST_F(SaveOnceTest, ARefusedSaveIsOnDiskBeforeItsMessageShows)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    w.LoadEverything();
    w.cbShowPrefsOnStart()->setChecked(false);
    w.edEverydayHour()->setText("11");
    w.edWeekendsHour()->setText("13"); // refused
    w.edSatHour()->setText("7");
    FileReplacements writes(settingsFolder(), "Vellomar.prefs");
    ASSERT_TRUE(writes.valid());

    bool shown = false;
    onNextModal([&](QWidget* modal) {
        auto* message = qobject_cast<NotifyWindow*>(modal);
        ASSERT_NE(message, nullptr);
        shown = true;
        // What the scheduler reads now: the file itself, already holding the stored keys.
        EXPECT_EQ(writes.take(), 1);
        const QByteArray file = readSettings();
        EXPECT_TRUE(file.contains("\nShowPrefsOnStart=False\n")) << file.toStdString();
        EXPECT_TRUE(file.contains("\nEverydayTime=2330\n")) << file.toStdString();
        EXPECT_EQ(pref("EverydayTime"), "2330");
        EXPECT_EQ(pref("WeekendsTime"), "1200");
        message->btnOk()->click();
    });
    w.SaveSettings();
    EXPECT_TRUE(shown);
    EXPECT_EQ(writes.take(), 0) << "nothing written after the message";
    EXPECT_EQ(pref("SatTime"), "0615");
}
