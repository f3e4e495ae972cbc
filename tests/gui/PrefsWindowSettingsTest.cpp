// Loading the settings into the schedule window and saving them back: the conversions, the
// chain of checks with its messages, the clamping, and the login item.

#include "gui/PrefsWindowFixture.h"

#include "framework/Application.h"
#include "kit/LoginItems.h"
#include "support/MessageWatch.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One row of the Schedule page as a load should leave it. word is both the entry's key and the
// middle of its control names (cbWord, edWordAction, edWordHour, edWordMin, edWordAM). action and
// ampm are zero-based popup row indexes, and hour and minute are the exact field texts.
struct LoadedEntry
{
    const char* word;
    bool ticked;
    int action;
    const char* hour;
    const char* minute;
    int ampm;
};

// What tests/fixtures/schedule/full.prefs loads as.
const LoadedEntry kFullEntries[] = {
    {"Everyday", true, 0, "10", "30", 1}, {"Weekdays", false, 2, "7", "45", 0},
    {"Weekends", true, 3, "12", "00", 1}, {"On", true, 1, "12", "05", 0},
    {"Sun", true, 2, "11", "59", 1},      {"Mon", false, 0, "9", "00", 0},
    {"Tue", true, 1, "1", "30", 1},       {"Wed", false, 3, "12", "00", 0},
    {"Thu", true, 0, "6", "05", 1},       {"Fri", false, 2, "11", "59", 0},
    {"Sat", true, 3, "6", "15", 0},
};

// Looks a child control up by its object name. When it is absent, this records a non-fatal failure
// that carries the name, then returns the pointer as found, so the caller gets null in that case.
template <class T> T* named(const PrefsWindow& w, const QString& name)
{
    T* control = w.control<T>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

// The three helpers build the name from the entry word: "cb" plus the word for the tick box, and
// "ed" plus the word plus the part for fields and popups. The part ("Hour", "Min", "Action" or
// "AM") alone decides which control comes back.
QCheckBox* box(const PrefsWindow& w, const char* word)
{
    return named<QCheckBox>(w, QStringLiteral("cb") + QLatin1String(word));
}
QLineEdit* field(const PrefsWindow& w, const char* word, const char* part)
{
    return named<QLineEdit>(w, QStringLiteral("ed") + QLatin1String(word) + QLatin1String(part));
}
QComboBox* popup(const PrefsWindow& w, const char* word, const char* part)
{
    return named<QComboBox>(w, QStringLiteral("ed") + QLatin1String(word) + QLatin1String(part));
}

class PrefsWindowSettingsTest : public PrefsWindowFixture
{
};

TEST_F(PrefsWindowSettingsTest, LoadFillsEveryControlFromTheStore)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();

    EXPECT_EQ(w.Title(), "Vellomar");
    EXPECT_TRUE(w.cbShowPrefsOnStart()->isChecked());
    EXPECT_FALSE(w.cbAddToLogInItems()->isChecked());
    EXPECT_TRUE(w.cbConfirm()->isChecked());
    EXPECT_TRUE(w.cbBeep()->isChecked());
    EXPECT_FALSE(w.cbBeepMore()->isChecked());
    EXPECT_TRUE(w.cbAutoClose()->isChecked());
    EXPECT_EQ(w.edAutoCloseMin()->text(), "2");
    EXPECT_EQ(w.edAutoCloseSec()->text(), "30");
    EXPECT_FALSE(w.cbPrevent()->isChecked());
    EXPECT_TRUE(w.cbCancel()->isChecked());
    EXPECT_TRUE(w.cbAskWhenManual()->isChecked());
    EXPECT_EQ(w.edOnDay()->text(), "7");
    // The month popup is zero-based. Index 2 here is what full.prefs stores as OnMonth 3, the
    // value the OnDateThirtiethOfFebruary stop case reads back untouched.
    EXPECT_EQ(w.edOnMonth()->currentIndex(), 2);
    EXPECT_EQ(w.edOnYear()->text(), "2027");

    for (const LoadedEntry& e : kFullEntries) {
        SCOPED_TRACE(e.word);
        EXPECT_EQ(box(w, e.word)->isChecked(), e.ticked);
        EXPECT_EQ(popup(w, e.word, "Action")->currentIndex(), e.action);
        EXPECT_EQ(field(w, e.word, "Hour")->text(), e.hour);
        EXPECT_EQ(field(w, e.word, "Min")->text(), e.minute);
        EXPECT_EQ(popup(w, e.word, "AM")->currentIndex(), e.ampm);
        // The enabling rules ran at the end of the load.
        EXPECT_EQ(field(w, e.word, "Hour")->isEnabled(), e.ticked);
    }
}

TEST_F(PrefsWindowSettingsTest, LoadWithoutAnyKeyLeavesEverythingEmpty)
{
    // FirstTime is the only key, so every other control falls back to its load default. Hour and
    // minute fields stay empty, and the month popup selects no row at all (-1) rather than the
    // first one.
    writeSettings("FirstTime=False\n");
    PrefsWindow& w = window();

    // Only the two questions stay on: nothing but a stored "False" turns them off.
    for (QCheckBox* b : w.findChildren<QCheckBox*>())
        EXPECT_EQ(b->isChecked(), b == w.cbConfirm() || b == w.cbAskWhenManual())
            << b->objectName().toStdString();
    for (const LoadedEntry& e : kFullEntries) {
        SCOPED_TRACE(e.word);
        EXPECT_EQ(popup(w, e.word, "Action")->currentIndex(), 0);
        EXPECT_EQ(popup(w, e.word, "AM")->currentIndex(), 0);
        EXPECT_EQ(field(w, e.word, "Hour")->text(), "");
        EXPECT_EQ(field(w, e.word, "Min")->text(), "");
    }
    EXPECT_EQ(w.edOnDay()->text(), "");
    EXPECT_EQ(w.edOnYear()->text(), "");
    EXPECT_EQ(w.edOnMonth()->currentIndex(), -1);
    EXPECT_EQ(w.edAutoCloseMin()->text(), "");
    EXPECT_EQ(w.edAutoCloseSec()->text(), "");
}

TEST_F(PrefsWindowSettingsTest, LoadDimsBeepWithoutConfirmationWhateverBeepHolds)
{
    // With Beep stored as True, the tick survives even though Confirm dims the box: the load sets
    // the value first, and the enabling rules change only enabled states.
    writeSettings("Confirm=False\nBeep=True\n");
    PrefsWindow& w = window();
    EXPECT_TRUE(w.cbBeep()->isChecked());
    EXPECT_FALSE(w.cbBeep()->isEnabled());
    EXPECT_FALSE(w.cbBeepMore()->isEnabled());
}

TEST_F(PrefsWindowSettingsTest, LoadReadsFlagsInAnyLetterCaseAndNumbersLeniently)
{
    // Traced: "true" in lower case ticks Everyday, but "yes" leaves Weekdays unticked. "2.9" reads
    // as row 2, dropping the fraction, and "7" is past the last action row. "012" reads as 12,
    // which is month index 11. "930" has three characters, so it is refused as a time.
    writeSettings("Everyday=true\nEverydayAction=2.9\nWeekdays=yes\nWeekdaysAction=7\n"
                  "OnMonth=012\nEverydayTime=930\n");
    PrefsWindow& w = window();
    EXPECT_TRUE(w.cbEveryday()->isChecked());
    EXPECT_EQ(w.edEverydayAction()->currentIndex(), 2);
    EXPECT_FALSE(w.cbWeekdays()->isChecked());
    EXPECT_EQ(w.edWeekdaysAction()->currentIndex(), -1); // no such row: nothing selected
    EXPECT_EQ(w.edOnMonth()->currentIndex(), 11);
    // A time that is not four characters long loads as empty fields and AM.
    EXPECT_EQ(w.edEverydayHour()->text(), "");
    EXPECT_EQ(w.edEverydayAM()->currentIndex(), 0);
}

// The two cancellation options exclude each other also when a file holds both: the one loaded
// last wins.
TEST_F(PrefsWindowSettingsTest, LoadOfBothCancellationOptionsKeepsOnlyCancel)
{
    // Prevent is read before Cancel, so ticking Cancel afterwards is what unticks Prevent.
    writeSettings("Confirm=True\nPrevent=True\nCancel=True\n");
    PrefsWindow& w = window();
    EXPECT_TRUE(w.cbCancel()->isChecked());
    EXPECT_FALSE(w.cbPrevent()->isChecked());
}

TEST_F(PrefsWindowSettingsTest, EachShowingReloadsTheStoredSettings)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    // These edits are never saved, so the reload must discard them: Hour goes back to full.prefs'
    // "10" and Saturday is ticked again.
    w.edEverydayHour()->setText("3");
    w.cbSat()->setChecked(false);
    w.LoadEverything();
    EXPECT_EQ(w.edEverydayHour()->text(), "10");
    EXPECT_TRUE(w.cbSat()->isChecked());
}

TEST_F(PrefsWindowSettingsTest, SaveStoresEveryKeyInItsOrder)
{
    PrefsWindow& w = window(); // no settings file yet: every key is written anew, in order
    w.cbEveryday()->setChecked(true);
    w.edEverydayHour()->setText("7");
    w.edEverydayMin()->setText("5");
    // AM popup index 1 is PM. So 7 PM with minute 5 is stored at 282 as "1905": twelve is added to
    // the hour, and both parts are padded to two digits.
    w.edEverydayAM()->setCurrentIndex(1);
    {
        // Scoped so that the poll timer stops as soon as this save returns.
        NoModalExpected guard;
        w.SaveSettings();
    }

    QStringList keys;
    // Keeps only the text before the first '=' of each stored line, so this compares the set and
    // order of keys. The values are checked separately below.
    for (const QString& line : settingsLines())
        keys << line.section(u'=', 0, 0);
    QStringList expected = {"ShowPrefsOnStart", "Confirm",     "Beep",   "BeepMore",
                            "AutoClose",        "Prevent",     "Cancel", "AskWhenManual",
                            "AutoCloseMin",     "AutoCloseSec"};
    // Each entry adds its word, word plus "Action" and word plus "Time". "On" alone also adds its
    // three date keys right after its time, which is where the save writes them.
    for (const char* entry : SupPrefs::kEntryWords) {
        const QString word = QLatin1String(entry);
        expected << word << word + "Action" << word + "Time";
        if (word == "On")
            expected << "OnDay"
                     << "OnMonth"
                     << "OnYear";
    }
    expected << "AddToLogInItems";
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(pref("EverydayTime"), "1905");
    EXPECT_EQ(pref("Everyday"), "True");
    EXPECT_EQ(pref("Weekdays"), "False");
}

TEST_F(PrefsWindowSettingsTest, LoadThenSaveChangesNothing)
{
    useFixture("full.prefs");
    // full.prefs holds only values that the save writes back byte for byte in the same key order.
    // Examples are a one-based month and four-digit 24-hour times.
    const QByteArray before = readSettings();
    NoModalExpected guard;
    window().SaveSettings();
    EXPECT_EQ(readSettings(), before);
}

// Every entry's time check: all entries ticked and valid but one, whose time stops the save
// with a message that names that entry, as its row shows it, and no other.
TEST_F(PrefsWindowSettingsTest, EachRefusedTimeStopsTheSaveWithAMessageNamingItsEntry)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    // The entries' names as their rows show them, spaces aside: a message may write "Every day"
    // as one word.
    QStringList names;
    for (const char* word : SupPrefs::kEntryWords)
        names << box(w, word)->text().remove(u' ');
    // Each pass reloads full.prefs into both the store and the controls, so keys stored by the
    // previous pass cannot affect this one.
    for (size_t refused = 0; refused < SupPrefs::kEntryWords.size(); ++refused) {
        SCOPED_TRACE(SupPrefs::kEntryWords[refused]);
        useFixture("full.prefs");
        w.LoadEverything();
        for (size_t i = 0; i < SupPrefs::kEntryWords.size(); ++i) {
            const char* word = SupPrefs::kEntryWords[i];
            box(w, word)->setChecked(true);
            field(w, word, "Hour")->setText("4");
            // Hour 4 PM with minute 20 converts to "1620". Minute 60 is past 59 and is the one
            // refusal in this pass.
            field(w, word, "Min")->setText(i == refused ? "60" : "20");
            popup(w, word, "AM")->setCurrentIndex(1);
        }
        MessageWatch watch;
        w.SaveSettings();
        // The refusal must arrive as exactly one message window and as no box window.
        EXPECT_TRUE(watch.boxes.isEmpty()) << watch.boxes.join(u'|').toStdString();
        ASSERT_EQ(watch.messages.size(), 1) << watch.messages.join(u'|').toStdString();
        const QString message = watch.messages.first();
        QStringList named;
        // Collects every entry name that the space-free message contains. A message naming two
        // entries then fails with both names joined by '|'.
        for (const QString& name : std::as_const(names))
            if (QString(message).remove(u' ').contains(name))
                named << name;
        EXPECT_EQ(named.join(u'|').toStdString(), names[refused].toStdString())
            << message.toStdString();
        EXPECT_TRUE(message.contains(u"time")) << message.toStdString();
        // Entries before the refused one are stored, it and those after it are not.
        for (size_t i = 0; i < SupPrefs::kEntryWords.size(); ++i) {
            const QString key = QLatin1String(SupPrefs::kEntryWords[i]) + "Time";
            // No time in full.prefs is 4:20 PM. So "1620" shows exactly which entries the save
            // stored before it reached the refused one.
            EXPECT_EQ(SupPrefs::GetPref(key) == "1620", i < refused) << key.toStdString();
        }
    }
}

// One save that a check stops. edit changes the controls of a window freshly loaded from
// full.prefs, and message is the single text expected. stored lists keys read back afterwards:
// changed ones the save got to before stopping, and full.prefs values for those it never reached.
struct StopCase
{
    const char* name;
    std::function<void(PrefsWindow&)> edit;
    const char* message;
    // Keys and the values they hold after the stopped save.
    std::vector<std::pair<const char*, const char*>> stored;
};

// Lets gtest print a case as its name in failure output instead of as raw bytes.
void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveStopTest : public PrefsWindowFixture, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(SaveStopTest, KeysBeforeTheFailingCheckAreStoredTheRestKeepTheirValues)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    GetParam().edit(w);
    MessageWatch watch;
    w.SaveSettings();
    // Exactly one message with exactly this text, so a second message from a later check would
    // also fail.
    EXPECT_EQ(watch.messages, QStringList{GetParam().message});
    for (const auto& [key, value] : GetParam().stored)
        EXPECT_EQ(pref(key), value) << key;
}

const StopCase kStopCases[] = {
    {"WeekendsHour13",
     [](PrefsWindow& w) {
         w.cbShowPrefsOnStart()->setChecked(false);
         w.edAutoCloseMin()->setText("75");
         w.edEverydayHour()->setText("11");
         w.edWeekdaysAction()->setCurrentIndex(3);
         // Traced: "75" minutes is stored clamped to "0", and Everyday at 11:30 PM becomes "2330".
         // Weekends hour 13 is past 12 and stops the save before any Weekends key is written, so
         // WeekendsAction keeps 3 even though it was set to 0. The later Sun hour and login tick
         // are not stored either.
         w.edWeekendsHour()->setText("13");
         w.edWeekendsAction()->setCurrentIndex(0);
         w.edSunHour()->setText("3");
         w.cbAddToLogInItems()->setChecked(true);
     },
     "The value for Weekends time is invalid.",
     {{"ShowPrefsOnStart", "False"},
      {"AutoCloseMin", "0"},
      {"EverydayTime", "2330"},
      {"WeekdaysAction", "3"},
      {"WeekendsAction", "3"},
      {"WeekendsTime", "1200"},
      {"SunTime", "2359"},
      {"AddToLogInItems", "False"}}},
    {"OnDateThirtiethOfFebruary",
     [](PrefsWindow& w) {
         w.edOnAction()->setCurrentIndex(3);
         w.edOnHour()->setText("8");
         // Month index 1 with day 30 is no date. On's action and its time (8:05 AM, "0805") are
         // stored before the date check fails. The date keys and the later SunAction keep
         // full.prefs' values.
         w.edOnDay()->setText("30");
         w.edOnMonth()->setCurrentIndex(1);
         w.edSunAction()->setCurrentIndex(0);
     },
     "The value for 'On' date is invalid.",
     {{"On", "True"},
      {"OnAction", "3"},
      {"OnTime", "0805"},
      {"OnDay", "7"},
      {"OnMonth", "3"},
      {"OnYear", "2027"},
      {"SunAction", "2"}}},
    {"OnDateWithoutMonth",
     [](PrefsWindow& w) { w.edOnMonth()->setCurrentIndex(-1); },
     "The value for 'On' date is invalid.",
     {{"OnMonth", "3"}}},
};

// Names each generated test after the case's name field, so a failure reads as, for example,
// Cases/SaveStopTest.<test>/WeekendsHour13.
INSTANTIATE_TEST_SUITE_P(Cases, SaveStopTest, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsWindowSettingsTest, UntickedEntriesAreStoredUncheckedAndEmptyTickedOnesAsMidnight)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    w.edMonHour()->setText("99"); // Monday is unticked
    w.edMonMin()->setText("");
    w.edTueHour()->setText(""); // Tuesday is ticked, PM
    w.edTueMin()->setText("");
    w.edSatHour()->setText("12"); // Saturday is ticked, AM
    w.edSatMin()->setText("");
    NoModalExpected guard;
    w.SaveSettings();
    // Traced: unticked Monday is stored as typed, with "99" and an empty minute becoming "00", so
    // "9900" with no range check. Ticked Tuesday with empty fields and PM becomes hour 0 plus 12,
    // "1200". Ticked Saturday at 12 AM becomes hour 0, "0000".
    EXPECT_EQ(pref("MonTime"), "9900");
    EXPECT_EQ(pref("TueTime"), "1200");
    EXPECT_EQ(pref("SatTime"), "0000");
}

TEST_F(PrefsWindowSettingsTest, AutoCloseValuesAreClampedStoredAndShown)
{
    struct Case
    {
        const char* minutes;
        const char* storedMinutes;
        const char* seconds;
        const char* storedSeconds;
    };
    // Minutes outside 0 to 59, or with no leading digits, become 0, while leading digits are read
    // ("1x" gives 1, "07" gives 7). Seconds "3", "60", empty and "abc" all become 45, while "5"
    // and "59" are kept.
    const Case cases[] = {{"75", "0", "3", "45"},   {"-3", "0", "60", "45"},
                          {"", "0", "", "45"},      {"07", "7", "5", "5"},
                          {"59", "59", "59", "59"}, {"1x", "1", "abc", "45"}};
    useFixture("full.prefs");
    PrefsWindow& w = window();
    NoModalExpected guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minutes) + " / " + c.seconds);
        w.edAutoCloseMin()->setText(c.minutes);
        w.edAutoCloseSec()->setText(c.seconds);
        w.SaveSettings();
        EXPECT_EQ(pref("AutoCloseMin"), c.storedMinutes);
        EXPECT_EQ(pref("AutoCloseSec"), c.storedSeconds);
        // After each save, the fields are rewritten with the clamped values, so the next loop pass
        // starts from what was stored.
        EXPECT_EQ(w.edAutoCloseMin()->text(), c.storedMinutes);
        EXPECT_EQ(w.edAutoCloseSec()->text(), c.storedSeconds);
    }
}

TEST_F(PrefsWindowSettingsTest, TheYearIsKeptWithinItsRangeAfterTheDateCheck)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    NoModalExpected guard;

    // Unticked: no date check, and an empty year is stored as the lowest year.
    w.cbOn()->setChecked(false);
    w.edOnYear()->setText("");
    w.SaveSettings();
    EXPECT_EQ(pref("OnYear"), "1904");
    w.LoadEverything();
    EXPECT_EQ(w.edOnYear()->text(), "1904");

    // Ticked with a real date past the last year: stored as 2040, shown as typed.
    w.cbOn()->setChecked(true);
    w.edOnDay()->setText("1");
    w.edOnMonth()->setCurrentIndex(0);
    w.edOnYear()->setText("2100");
    w.SaveSettings();
    // 2100 is past the last year and is stored as 2040, but unlike the autoclose fields the year
    // field keeps the typed text. Month index 0 is stored one-based as "1".
    EXPECT_EQ(pref("OnYear"), "2040");
    EXPECT_EQ(pref("OnDay"), "1");
    EXPECT_EQ(pref("OnMonth"), "1");
    EXPECT_EQ(w.edOnYear()->text(), "2100");
}

TEST_F(PrefsWindowSettingsTest, SaveRealignsTheScheduler)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    // The clock stands 20 seconds into the minute, so the timer's period becomes the 40 seconds
    // left until the next whole minute: 60 minus 20, in milliseconds 40000.
    clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 30, 20)));
    NoModalExpected guard;
    w.SaveSettings();
    EXPECT_EQ(w.Timer1()->Period(), 40000);
    EXPECT_EQ(w.Timer1()->Mode(), 2);
}

// The login item: the bundle named Vellomar.app in the application's folder is put on the list
// when so set and taken off it otherwise; any other layout leaves the list alone.
class LoginItemTest : public PrefsWindowFixture
{
protected:
    // Where the bundle's login entry is expected: the autostart folder under the test's config
    // home.
    QString autostartEntry() const { return configHome() + "/autostart/Vellomar.desktop"; }

    // Makes <temp>/<folder>/<bundle>/Contents/bin/Vellomar the running executable.
    QString runFrom(const QString& folder, const QString& bundle)
    {
        const QString bundlePath = tempPath() + "/" + folder + "/" + bundle;
        QDir().mkpath(bundlePath + "/Contents/bin");
        // Replaces the application's own executable path, so the save sees this bundle layout
        // instead of the fixture's default.
        fw::Application::SetExecutableFileForTesting(bundlePath + "/Contents/bin/Vellomar");
        return bundlePath;
    }

    void plantEntry() const
    {
        QDir().mkpath(configHome() + "/autostart");
        QFile f(autostartEntry());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An entry with an unrelated name and command. Whether it still exists afterwards tells
        // whether a save touched the list.
        f.write("[Desktop Entry]\nType=Application\nName=Old\nExec=old\n");
    }

    // Also checks that the store records the tick even in the layouts where the login list is left
    // alone.
    void save(bool ticked)
    {
        PrefsWindow& w = window();
        w.cbAddToLogInItems()->setChecked(ticked);
        NoModalExpected guard;
        w.SaveSettings();
        EXPECT_EQ(pref("AddToLogInItems"), ticked ? "True" : "False");
    }
};

TEST_F(LoginItemTest, TickedAddsTheBundleOnceUntickedRemovesIt)
{
    useFixture("full.prefs");
    // The folder name holds a space. The Exec line is compared through ExecValue, so whatever form
    // that gives the path is what must appear.
    const QString bundle = runFrom("my apps", "Vellomar.app");
    save(true);
    ASSERT_TRUE(QFileInfo::exists(autostartEntry()));
    QFile f(autostartEntry());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(
        entry.contains("Exec=" + kit::LoginItems::ExecValue(bundle + "/Contents/bin/Vellomar")))
        << entry.toStdString();
    // A repeated Apply must not append a second section to the file.
    EXPECT_EQ(entry.count("[Desktop Entry]"), 1);

    save(true); // saved again: still one entry
    EXPECT_TRUE(QFileInfo::exists(autostartEntry()));
    save(false);
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
    save(false); // nothing listed: nothing to remove, nothing shown
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
}

// A dotfiles folder keeps the entry and links it into autostart: every Apply writes through the
// link, which stays; unticking takes the link off the list.
TEST_F(LoginItemTest, ALinkedEntryStaysALinkAcrossApplies)
{
    useFixture("full.prefs");
    const QString bundle = runFrom("apps", "Vellomar.app");
    const QString autostart = configHome() + "/autostart";
    // The link points at a file that does not exist yet. The first Apply has to create the target
    // by writing through the link, not replace the link with a file.
    const QString target = tempPath() + "/dotfiles/vellomar.desktop"; // not made yet
    ASSERT_TRUE(QDir().mkpath(tempPath() + "/dotfiles"));
    ASSERT_TRUE(QDir().mkpath(autostart));
    ASSERT_TRUE(QFile::link(target, autostartEntry()));

    PrefsWindow& w = window();
    w.cbAddToLogInItems()->setChecked(true);
    NoModalExpected guard;
    for (int apply = 1; apply <= 2; ++apply) {
        SCOPED_TRACE(apply == 1 ? "first Apply" : "second Apply");
        // btnApplyClose carries the caption "Apply": it saves and keeps the window open.
        w.btnApplyClose()->click(); // "Apply"
        EXPECT_TRUE(QFileInfo(autostartEntry()).isSymLink());
        EXPECT_EQ(QFileInfo(autostartEntry()).symLinkTarget().toStdString(), target.toStdString());
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll())
                        .contains("\nExec=" +
                                  kit::LoginItems::ExecValue(bundle + "/Contents/bin/Vellomar") +
                                  "\n"));
        // QDir::System makes a dangling link show up in the listing too. The folder must hold the
        // link and nothing written beside it.
        EXPECT_EQ(QDir(autostart).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"Vellomar.desktop"});
    }

    w.cbAddToLogInItems()->setChecked(false);
    w.btnApplyClose()->click();
    EXPECT_FALSE(QFileInfo(autostartEntry()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
}

TEST_F(LoginItemTest, ABundleNotNamedVellomarLeavesTheLoginItemsAlone)
{
    useFixture("full.prefs");
    runFrom("apps", "Other.app");
    plantEntry();
    // The bundle is not named Vellomar.app: unticking leaves the planted entry, and after it is
    // removed, ticking creates none, though the store still records each tick.
    save(false);
    EXPECT_TRUE(QFileInfo::exists(autostartEntry()));
    QFile::remove(autostartEntry());
    save(true);
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
}

TEST_F(LoginItemTest, AnExecutableOutsideABundleLeavesTheLoginItemsAlone)
{
    useFixture("full.prefs"); // the fixture's executable is <temp>/bin/Vellomar
    plantEntry();
    // The executable sits in no Contents folder, so the planted entry outlives an unticked save.
    save(false);
    EXPECT_TRUE(QFileInfo::exists(autostartEntry()));
}

TEST_F(LoginItemTest, AStoppedSaveLeavesTheLoginItemsAlone)
{
    useFixture("full.prefs");
    runFrom("apps", "Vellomar.app");
    PrefsWindow& w = window();
    w.cbAddToLogInItems()->setChecked(true);
    w.edEverydayHour()->setText("13");
    MessageWatch watch;
    w.SaveSettings();
    // Everyday hour 13 stops the save before AddToLogInItems, the last key written. So no
    // autostart entry appears, and the stored tick keeps full.prefs' False.
    EXPECT_EQ(watch.messages, QStringList{"The value for Everyday time is invalid."});
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
    EXPECT_EQ(pref("AddToLogInItems"), "False");
}

} // namespace
