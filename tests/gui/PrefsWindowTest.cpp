// The schedule window itself: one shared instance, its controls where the design puts them with
// no text cut off, its fields, buttons and keys, and the form logic between load and save.

#include "gui/PrefsWindowFixture.h"

#include "core/NotifyBoxWindow.h"
#include "support/MessageWatch.h"

#include <QDir>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixture for tests that need the window on screen: showing it, moving keyboard focus to a
// control, and reading control positions in window coordinates.
class PrefsWindowTest : public PrefsWindowFixture
{
protected:
    // The window shown (not modally) and active, so the keyboard focus can be placed.
    PrefsWindow& shown()
    {
        PrefsWindow& w = window();
        w.Show();
        // Focus requests are honoured only in the active window, so this waits for activation
        // before any caller places the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    void focus(QWidget* control)
    {
        // Switches to the tab that holds the control: page 0 if the control's parent is page 0's
        // widget, otherwise page 1. A control on a hidden page cannot take focus.
        window().TabPanel1()->setCurrentIndex(
            control->parentWidget() == window().TabPanel1()->widget(0) ? 0 : 1);
        control->setEnabled(true); // a dimmed control takes no focus
        control->setFocus(Qt::OtherFocusReason);
        // Focus changes arrive through the event loop, so this polls until the application reports
        // the control as focused.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == control; }))
            << control->objectName().toStdString();
    }

    static QPoint placeOf(const QWidget* control)
    {
        // The control's top-left corner relative to the window's, which is the frame the design
        // coordinates below use.
        return control->mapTo(control->window(), QPoint(0, 0));
    }
};

TEST_F(PrefsWindowTest, OneSharedWindowCreatedHiddenAndLoaded)
{
    useFixture("full.prefs");
    PrefsWindow& first = window();
    PrefsWindow& second = window();
    EXPECT_EQ(&first, &second);
    EXPECT_FALSE(first.Visible());
    EXPECT_EQ(first.Title(), "Vellomar");
    EXPECT_EQ(first.size(), QSize(646, 518));
    // Equal minimum and maximum sizes fix the window at 646 by 518.
    EXPECT_EQ(first.minimumSize(), first.maximumSize()); // not resizable
    EXPECT_FALSE(first.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(first.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(first.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(first.ControlCount(), 109);
    // The Open event's load replaced every design placeholder and started the scheduler.
    for (QLineEdit* field : first.findChildren<QLineEdit*>()) {
        for (const char* placeholder : {"HH", "MM", "DD", "YEAR"})
            EXPECT_NE(field->text(), placeholder) << field->objectName().toStdString();
    }
    EXPECT_EQ(first.Timer1()->Mode(), 2);

    // A closed window is gone; the next use builds and loads a new one.
    first.Close();
    // Close deletes the window later. Flushing deferred deletes runs that deletion now, so Find
    // sees no window, and window() then builds a new one that reloads full.prefs' hour "10".
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fw::Window::Find<PrefsWindow>(), nullptr);
    EXPECT_EQ(window().edEverydayHour()->text(), "10");
}

TEST_F(PrefsWindowTest, ControlsStandWhereTheDesignPutsThemWithNoTextCutOff)
{
    useFixture("full.prefs");
    PrefsWindow& w = shown();
    struct Place
    {
        QWidget* control;
        int left, top;
    };
    const Place places[] = {
        {w.btnOK(), 20, 478},
        {w.btnApplyClose(), 146, 478},
        {w.btnCancel(), 546, 478},
        {w.TabPanel1(), 20, 10},
        {w.Canvas1(), 36, 52},
        {w.stWelcome(), 96, 59},
        {w.cbAddToLogInItems(), 32, 112},
        {w.cbBeepMore(), 385, 207},
        {w.edAutoCloseSec(), 378, 238},
        {w.btnPrefs(), 288, 396},
        {w.cbEveryday(), 32, 56},
        {w.edOnDay(), 83, 154},
        {w.edOnAM(), 546, 154},
        {w.btnCopy(), 437, 187},
        {w.edSatMin(), 323, 385},
        {w.UpDownArrows1(), 248, 425},
        {w.edSetTime(), 546, 424},
    };
    // Each page is checked on its own. Controls hidden on the current page are skipped, because a
    // hidden control's position is not the one the design gives it.
    for (int page = 0; page < 2; ++page) {
        w.TabPanel1()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (const Place& p : places) {
            if (!p.control->isVisible())
                continue;
            EXPECT_EQ(placeOf(p.control), QPoint(p.left, p.top))
                << p.control->objectName().toStdString();
        }
        // Nothing on the page sticks out of it, and no caption is cut short.
        QWidget* pageWidget = w.TabPanel1()->currentWidget();
        // Only controls placed directly on the page. Their geometry is then in the page's
        // coordinates, matching pageWidget->rect().
        for (QWidget* control : pageWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const std::string name = control->objectName().toStdString();
            EXPECT_TRUE(pageWidget->rect().contains(control->geometry())) << name;
            const bool hasText = qobject_cast<QAbstractButton*>(control) ||
                                 (qobject_cast<QLabel*>(control) &&
                                  !qobject_cast<QLabel*>(control)->text().isEmpty());
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                // Push buttons ask for a width of their own beyond their caption's.
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 12,
                          button->width())
                    << name;
            } else if (hasText) {
                // For check boxes and non-empty labels, the size hint covers the whole caption, so
                // a narrower control would cut the caption off.
                EXPECT_LE(control->sizeHint().width(), control->width()) << name;
            }
            if (auto* popup = qobject_cast<QComboBox*>(control)) {
                EXPECT_LE(popup->minimumSizeHint().width(), popup->width()) << name;
            }
        }
    }
    for (QPushButton* button : {w.btnOK(), w.btnApplyClose(), w.btnCancel()})
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 12, button->width());
    // The status-bar picture stands after the end of the welcome text's first line, which the
    // font decides, a few pixels from it and on the line's height.
    w.TabPanel1()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    const QString firstLine = w.stWelcome()->text().section(u'\n', 0, 0);
    const int lineEnd =
        placeOf(w.stWelcome()).x() + w.stWelcome()->fontMetrics().horizontalAdvance(firstLine);
    const QPoint picture = placeOf(w.Canvas2());
    // The picture must start no earlier than the pixel after the line's last glyph and at most 6
    // pixels after it. Its top must be within 2 pixels of 59, the welcome text's own top.
    EXPECT_GE(picture.x(), lineEnd);
    EXPECT_LE(picture.x(), lineEnd + 6);
    EXPECT_NEAR(picture.y(), 59, 2);
}

TEST_F(PrefsWindowTest, EachPageShowsOnlyItsOwnControls)
{
    useFixture("full.prefs");
    PrefsWindow& w = shown();
    EXPECT_EQ(w.TabPanel1()->currentIndex(), 0);
    EXPECT_EQ(w.TabPanel1()->tabText(0), "Options");
    EXPECT_EQ(w.TabPanel1()->tabText(1), "Schedule");
    EXPECT_TRUE(w.cbConfirm()->isVisible());
    EXPECT_FALSE(w.cbEveryday()->isVisible());
    w.TabPanel1()->setCurrentIndex(1);
    EXPECT_FALSE(w.cbConfirm()->isVisible());
    EXPECT_TRUE(w.cbEveryday()->isVisible());
    for (QPushButton* button : {w.btnOK(), w.btnApplyClose(), w.btnCancel()})
        EXPECT_TRUE(button->isVisible());
}

TEST_F(PrefsWindowTest, CaptionsAndHelpTags)
{
    PrefsWindow& w = window();
    // In a Qt caption, "&&" shows one literal ampersand. The empty mnemonic confirms that no
    // letter was turned into a keyboard shortcut.
    EXPECT_EQ(w.btnOK()->text(), "Apply && Close"); // shown with one ampersand
    EXPECT_TRUE(QKeySequence::mnemonic(w.btnOK()->text()).isEmpty());
    EXPECT_EQ(w.btnApplyClose()->text(), "Apply");
    EXPECT_EQ(w.btnCancel()->text(), "Close");
    EXPECT_EQ(w.stWelcome()->text(),
              "You can access the menu for this application by clicking this icon\n"
              "in the menu bar area.");
    EXPECT_TRUE(w.stWelcome()->font().bold());
    QStringList tagged;
    for (QWidget* control : w.findChildren<QWidget*>())
        if (!control->toolTip().isEmpty())
            tagged << control->objectName();
    tagged.sort();
    // Exactly these three controls carry help tags; any other control with a tooltip fails the
    // comparison.
    EXPECT_EQ(tagged, QStringList({"btnCopy", "edSetDate", "edSetTime"}));
    EXPECT_EQ(w.btnCopy()->toolTip(), "Copy Sunday's values to the other week days below");
    EXPECT_EQ(w.edSetDate()->toolTip(), "Set the 'On' date to today's date");
    EXPECT_EQ(w.edSetTime()->toolTip(), "Set the times to today's time");
    // Popup rows are zero-based: month row 8 is September, action row 3 is "Log off", and AM/PM
    // row 1 is PM. These are the indexes that load and save use.
    EXPECT_EQ(w.edOnMonth()->itemText(8), "September");
    EXPECT_EQ(w.edSunAction()->itemText(3), "Log off");
    EXPECT_EQ(w.edSunAM()->itemText(1), "PM");
}

TEST_F(PrefsWindowTest, MaskedFieldsTakeDigitsUpToTheirLength)
{
    struct Case
    {
        const char* field;
        const char* typed;
        const char* holds;
    };
    // Hour, minute and day fields accept two digits and the year accepts four. Non-digits are
    // dropped, and keys past the length are ignored: "1a23" keeps "12" and "2o0401" keeps "2040".
    // The two autoclose fields take any text.
    const Case cases[] = {
        {"edEverydayHour", "1a23", "12"},
        {"edSatMin", "5-9x", "59"},
        {"edOnDay", " 3 1", "31"},
        {"edOnYear", "2o0401", "2040"},
        {"edAutoCloseMin", "abc123456", "abc123456"},
        {"edAutoCloseSec", "-4.5", "-4.5"},
    };
    PrefsWindow& w = shown();
    for (const Case& c : cases) {
        QLineEdit* field = w.control<QLineEdit>(c.field);
        focus(field);
        field->clear();
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.holds) << c.field;
    }
    // What the program writes is kept whole, though the user could not type it.
    writeSettings("OnDay=123\nOnYear=02026\n");
    // Loaded values are set directly, so a three-digit day or a five-character year appears whole
    // even though the masks would not let the user type it.
    w.LoadEverything();
    EXPECT_EQ(w.edOnDay()->text(), "123");
    EXPECT_EQ(w.edOnYear()->text(), "02026");
}

TEST_F(PrefsWindowTest, ReturnAndEscapePressNoButton)
{
    useFixture("full.prefs");
    const QByteArray before = readSettings();
    PrefsWindow& w = shown();
    w.TabPanel1()->setCurrentIndex(1);
    focus(w.edEverydayHour());
    w.edEverydayHour()->setText("3");
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(w.edEverydayHour(), Qt::Key(key));
    focus(w.btnOK());
    // Even a focused OK button ignores Return. The window stays visible, and the store still
    // matches the bytes read before any key.
    QTest::keyClick(w.btnOK(), Qt::Key_Return);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(readSettings(), before);
}

TEST_F(PrefsWindowTest, TheArrowsStepTheFocusedFieldAndLeaveItTheFocus)
{
    useFixture("full.prefs");
    PrefsWindow& w = shown();
    focus(w.edEverydayHour()); // holds 10
    fw::UpDownArrows* arrows = w.UpDownArrows1();
    // A click on the arrows' upper quarter steps up, and a click on the lower quarter (at three
    // quarters of the height) steps down.
    const auto click = [arrows](bool up) {
        QTest::mouseClick(arrows, Qt::LeftButton, {},
                          QPoint(arrows->width() / 2, arrows->height() * (up ? 1 : 3) / 4));
    };
    click(true);
    click(true);
    EXPECT_EQ(w.edEverydayHour()->text(), "12");
    click(true);
    // The hour runs 1 to 12 and wraps: 10, 11, 12, then up to 1 and down back to 12.
    EXPECT_EQ(w.edEverydayHour()->text(), "1");
    click(false);
    EXPECT_EQ(w.edEverydayHour()->text(), "12");
    // The arrows take no focus from the field, so repeated clicks keep stepping the same field.
    EXPECT_EQ(QApplication::focusWidget(), w.edEverydayHour());
}

struct StepCase
{
    const char* field;
    const char* holds;
    bool up;
    const char* becomes;
};

TEST_F(PrefsWindowTest, TheStepperKeepsEachFieldWithinItsRange)
{
    // The clock says 2026.
    const StepCase cases[] = {
        {"edMonHour", "12", true, "1"},      {"edMonHour", "1", false, "12"},
        {"edMonHour", "15", true, "1"},      {"edMonHour", "15", false, "14"},
        {"edMonHour", "", true, "1"},        {"edMonHour", "", false, "12"},
        {"edOnHour", "09", true, "10"},      {"edMonMin", "0", false, "59"},
        {"edMonMin", "00", false, "59"},     {"edMonMin", "59", true, "0"},
        {"edMonMin", "5", true, "6"},        {"edOnDay", "31", true, "1"},
        {"edOnDay", "1", false, "31"},       {"edOnYear", "2040", true, "2026"},
        {"edOnYear", "2000", false, "2040"}, {"edOnYear", "2000", true, "2001"},
        {"edOnYear", "", true, "1"},         {"edOnYear", "", false, "2040"},
        {"edOnYear", "2026", false, "2040"}, {"edAutoCloseSec", "abc", true, "1"},
        {"edAutoCloseMin", "60", true, "0"},
    };
    PrefsWindow& w = shown();
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.holds + (c.up ? " up" : " down"));
        QLineEdit* field = w.control<QLineEdit>(c.field);
        focus(field);
        field->setText(c.holds);
        // HandleUpDown acts on whichever field has the focus, which is why each case focuses its
        // field first.
        w.HandleUpDown(c.up);
        EXPECT_EQ(field->text(), c.becomes);
    }
}

TEST_F(PrefsWindowTest, TheStepperChangesNothingWithoutAFocusedField)
{
    useFixture("full.prefs");
    PrefsWindow& w = shown();
    auto fields = [&] {
        QMap<QString, QString> texts;
        for (QLineEdit* f : w.findChildren<QLineEdit*>())
            texts.insert(f->objectName(), f->text());
        return texts;
    };
    const auto before = fields();
    // A popup, a tick box and a button can hold the focus but are not text fields, so stepping
    // must leave every field's text unchanged.
    for (QWidget* control : {static_cast<QWidget*>(w.edMonAction()),
                             static_cast<QWidget*>(w.cbMon()), static_cast<QWidget*>(w.btnOK())}) {
        focus(control);
        w.HandleUpDown(true);
        w.HandleUpDown(false);
    }
    w.clearFocus();
    // Also clears the focus from whatever child still holds it, so the last call runs with no
    // focused control at all.
    if (QWidget* f = QApplication::focusWidget())
        f->clearFocus();
    w.HandleUpDown(true);
    EXPECT_EQ(fields(), before);
}

TEST_F(PrefsWindowTest, EnablingFollowsTheBoxes)
{
    // Confirm off dims every confirmation option with its fields and labels. The four controls
    // checked after this stay enabled because they are outside that group.
    useFixture("full.prefs", "Confirm=False\n");
    PrefsWindow& w = window();
    w.cbConfirm()->setChecked(false);
    for (QWidget* c : std::initializer_list<QWidget*>{
             w.cbBeep(), w.cbBeepMore(), w.cbAutoClose(), w.edAutoCloseMin(), w.edAutoCloseSec(),
             w.stAutoMins(), w.stAutoSecs(), w.cbCancel(), w.cbPrevent()})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w.cbAskWhenManual(), w.cbShowPrefsOnStart(),
                                                      w.cbAddToLogInItems(), w.btnPrefs()})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();

    w.cbConfirm()->setChecked(true);
    w.cbBeep()->setChecked(true);
    w.cbAutoClose()->setChecked(false);
    EXPECT_TRUE(w.cbBeepMore()->isEnabled());
    EXPECT_TRUE(w.edAutoCloseMin()->isEnabled());
    EXPECT_TRUE(w.stAutoSecs()->isEnabled());
    w.cbBeep()->setChecked(false);
    EXPECT_FALSE(w.cbBeepMore()->isEnabled());
    // Beep itself stays enabled because Confirm is ticked; only BeepMore follows Beep.
    EXPECT_TRUE(w.cbBeep()->isEnabled());

    // An entry's row: its controls follow its box, the labels stay, the values are kept.
    w.cbOn()->setChecked(false);
    for (QWidget* c :
         std::initializer_list<QWidget*>{w.edOnAction(), w.edOnDay(), w.edOnMonth(), w.edOnYear(),
                                         w.edOnHour(), w.edOnMin(), w.edOnAM()})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // The row's labels stay enabled, and its dimmed fields keep their values, such as the day "7".
    EXPECT_TRUE(w.StaticText10()->isEnabled());
    EXPECT_TRUE(w.StaticText11()->isEnabled());
    EXPECT_EQ(w.edOnDay()->text(), "7");
    w.cbMon()->setChecked(true);
    EXPECT_TRUE(w.edMonHour()->isEnabled());
    EXPECT_TRUE(w.edMonAM()->isEnabled());
    EXPECT_TRUE(w.btnCopy()->isEnabled());
}

TEST_F(PrefsWindowTest, CancelAndPreventExcludeEachOther)
{
    writeSettings("Confirm=True\n");
    PrefsWindow& w = window();
    // Ticking one of the two cancellation boxes unticks the other, in either order.
    w.cbCancel()->click();
    w.cbPrevent()->click();
    EXPECT_TRUE(w.cbPrevent()->isChecked());
    EXPECT_FALSE(w.cbCancel()->isChecked());
    w.cbCancel()->click();
    EXPECT_TRUE(w.cbCancel()->isChecked());
    EXPECT_FALSE(w.cbPrevent()->isChecked());
    w.cbCancel()->click(); // unticking changes nothing else
    EXPECT_FALSE(w.cbCancel()->isChecked());
    EXPECT_FALSE(w.cbPrevent()->isChecked());
}

TEST_F(PrefsWindowTest, CopyPutsSundaysRowIntoTheTickedDaysOnly)
{
    useFixture("full.prefs"); // Sunday 11:59 PM sleep; Tue, Thu, Sat ticked
    PrefsWindow& w = window();
    // Sunday is unticked and its minute changed to 7, yet Copy still takes Sunday's row as it
    // stands: 11:07 PM with action 2. Only the ticked Tue, Thu and Sat receive it. Monday's hour
    // 9, Wednesday's action 3 and Everyday's hour are kept.
    w.cbSun()->setChecked(false);
    w.edSunMin()->setText("7");
    const QString everyday = w.edEverydayHour()->text();
    w.btnCopy()->click();
    for (const char* day : {"Tue", "Thu", "Sat"}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(w.control<QLineEdit>(QString("ed%1Hour").arg(day))->text(), "11");
        EXPECT_EQ(w.control<QLineEdit>(QString("ed%1Min").arg(day))->text(), "7");
        EXPECT_EQ(w.control<QComboBox>(QString("ed%1AM").arg(day))->currentIndex(), 1);
        EXPECT_EQ(w.control<QComboBox>(QString("ed%1Action").arg(day))->currentIndex(), 2);
    }
    EXPECT_EQ(w.edMonHour()->text(), "9");
    EXPECT_EQ(w.edWedAction()->currentIndex(), 3);
    EXPECT_EQ(w.edEverydayHour()->text(), everyday);
    EXPECT_FALSE(w.cbSun()->isChecked());
    // Copy only fills controls: Tuesday's stored time is still full.prefs' 1:30 PM.
    EXPECT_EQ(pref("TueTime"), "1330"); // nothing saved
}

TEST_F(PrefsWindowTest, DateFillsTheOneDateRowEvenWhenUnticked)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    w.cbOn()->setChecked(false);
    // At 23:59 on 5 March, Date sets day "5", month index 2 and year "2026". On's hour stays at
    // full.prefs' 12, because only the date fields change.
    clock.set(QDateTime(QDate(2026, 3, 5), QTime(23, 59)));
    w.edSetDate()->click();
    EXPECT_EQ(w.edOnDay()->text(), "5");
    EXPECT_EQ(w.edOnMonth()->currentIndex(), 2);
    EXPECT_EQ(w.edOnYear()->text(), "2026");
    EXPECT_EQ(w.edOnHour()->text(), "12");
    EXPECT_FALSE(w.cbOn()->isChecked());
}

TEST_F(PrefsWindowTest, TimeFillsEveryTickedEntry)
{
    struct Case
    {
        QTime at;
        const char* hour;
        const char* minute;
        int ampm;
    };
    useFixture("full.prefs");
    PrefsWindow& w = window();
    // Traced: hour 0 shows as 12 AM, 12:30 as 12 PM and 23:59 as 11 PM. Minutes are padded to two
    // digits, as in "07".
    for (const Case& c : {Case{QTime(0, 7), "12", "07", 0}, Case{QTime(12, 30), "12", "30", 1},
                          Case{QTime(23, 59), "11", "59", 1}}) {
        SCOPED_TRACE(c.at.toString().toStdString());
        clock.set(QDateTime(QDate(2026, 3, 2), c.at));
        w.edSetTime()->click();
        for (const char* word : SupPrefs::kEntryWords) {
            const bool ticked = w.control<QCheckBox>(QString("cb%1").arg(word))->isChecked();
            auto* hour = w.control<QLineEdit>(QString("ed%1Hour").arg(word));
            EXPECT_EQ(hour->text() == c.hour, ticked || hour->text() == c.hour) << word;
            if (ticked) {
                EXPECT_EQ(hour->text(), c.hour) << word;
                EXPECT_EQ(w.control<QLineEdit>(QString("ed%1Min").arg(word))->text(), c.minute);
                EXPECT_EQ(w.control<QComboBox>(QString("ed%1AM").arg(word))->currentIndex(),
                          c.ampm);
            }
        }
        // Unticked Monday keeps its hour, and Time touches neither actions nor the date.
        EXPECT_EQ(w.edMonHour()->text(), "9"); // unticked
        EXPECT_EQ(w.edSunAction()->currentIndex(), 2);
        EXPECT_EQ(w.edOnDay()->text(), "7");
    }
}

TEST_F(PrefsWindowTest, CommandWAndCommandMHideWithoutSaving)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focused;
        bool hides;
    };
    // Ctrl+W and Ctrl+M hide the window from a field, a box or a popup, and an extra Shift still
    // hides it. Plain W and M, and Ctrl+Q, do not hide it. Qt reports the macOS Command key as
    // ControlModifier.
    const Case cases[] = {
        {Qt::Key_W, Qt::ControlModifier, "edEverydayHour", true},
        {Qt::Key_M, Qt::ControlModifier, "cbConfirm", true},
        {Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, "edEverydayHour", true},
        {Qt::Key_M, Qt::ControlModifier, "edEverydayAction", true},
        {Qt::Key_W, Qt::ControlModifier, "edOnMonth", true},
        {Qt::Key_W, Qt::NoModifier, "btnOK", false},
        {Qt::Key_M, Qt::NoModifier, "cbConfirm", false},
        {Qt::Key_Q, Qt::ControlModifier, "cbConfirm", false},
    };
    useFixture("full.prefs");
    const QByteArray before = readSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focused) + " " +
                     QKeySequence(c.key | c.modifiers).toString().toStdString());
        PrefsWindow& w = shown();
        QWidget* target = w.control<QWidget>(c.focused);
        focus(target);
        w.edEverydayHour()->setText("4");
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(w.Visible(), !c.hides);
        // Each case gets a fresh window, so one that a case hid does not carry into the next.
        w.Close(); // a fresh window for the next case
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // No case saved: the typed "4" never reached the store.
    EXPECT_EQ(readSettings(), before);
}

TEST_F(PrefsWindowTest, CloseHidesAndTheNextShowingHasTheStoredSettings)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    w.LoadEverything();
    // singleShot(0) runs inside ShowModal's event loop once the window is up, so the edit and the
    // click happen while the call below is still waiting.
    QTimer::singleShot(0, [&w] {
        w.edEverydayHour()->setText("4");
        w.btnCancel()->click();
    });
    w.ShowModal(); // returns once hidden
    EXPECT_FALSE(w.Visible());
    // Close did not save: EverydayTime is still full.prefs' 10:30 PM, "2230".
    EXPECT_EQ(pref("EverydayTime"), "2230");
    EXPECT_EQ(w.edEverydayHour()->text(), "4"); // kept while hidden...
    w.LoadEverything();
    EXPECT_EQ(w.edEverydayHour()->text(), "10"); // ...until the next load
}

TEST_F(PrefsWindowTest, ApplySavesAndStaysApplyAndCloseSavesAndHides)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    w.LoadEverything();
    bool stayed = false;
    // Apply stores 4:30 PM as "1630" and leaves the window visible. Apply && Close then stores
    // 5:30 PM, "1730", and hides it.
    QTimer::singleShot(0, [&] {
        w.edEverydayHour()->setText("4");
        w.btnApplyClose()->click();
        stayed = w.Visible();
        w.edEverydayHour()->setText("5");
        w.btnOK()->click();
    });
    NoModalExpected guard;
    w.ShowModal();
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(pref("EverydayTime"), "1730");
}

TEST_F(PrefsWindowTest, ApplyAndCloseWithARefusedTimeHidesAfterTheMessage)
{
    useFixture("full.prefs");
    PrefsWindow& w = window();
    w.LoadEverything();
    QTimer::singleShot(0, [&] {
        // Minute 75 refuses Thursday. Friday comes after Thursday, so its hour is not stored and
        // FriTime keeps full.prefs' 11:59 AM, "1159". The window hides once the message is
        // answered.
        w.edThuHour()->setText("0");
        w.edThuMin()->setText("75");
        w.edFriHour()->setText("2"); // after the refused entry: not stored
        w.btnOK()->click();
    });
    MessageWatch watch;
    w.ShowModal();
    EXPECT_EQ(watch.messages, QStringList{"The value for Thursday time is invalid."});
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(pref("FriTime"), "1159");
}

TEST_F(PrefsWindowTest, TheWindowReopensOnTheLastPage)
{
    PrefsWindow& w = window();
    EXPECT_EQ(w.TabPanel1()->currentIndex(), 0);
    w.TabPanel1()->setCurrentIndex(1);
    // Switching tabs writes Globals::ActivePanel right away. LoadEverything then moves the tab to
    // that panel whatever the tab shows.
    EXPECT_EQ(Globals::ActivePanel, 1);
    w.Hide();
    w.TabPanel1()->setCurrentIndex(0); // as if something else had moved it
    Globals::ActivePanel = 1;
    w.LoadEverything();
    EXPECT_EQ(w.TabPanel1()->currentIndex(), 1);
}

TEST_F(PrefsWindowTest, ActivatingTheWindowSetsItsTitle)
{
    PrefsWindow& w = window();
    w.SetTitle("Preferences");
    shown();
    // The title is reset when the window becomes active, which happens asynchronously, hence the
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Title() == "Vellomar"; }));
}

class EnergySaverTest : public PrefsWindowTest
{
protected:
    void SetUp() override
    {
        PrefsWindowTest::SetUp();
        m_oldPath = qgetenv("PATH");
        m_oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        // PATH holds only the stubs folder, so any helper found there is one a test planted. Its
        // old value is kept for TearDown.
        qputenv("PATH", (tempPath() + "/stubs").toLocal8Bit());
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        QDir().mkpath(tempPath() + "/stubs");
    }
    void TearDown() override
    {
        // Restores both variables so that later tests run with the real environment.
        qputenv("PATH", m_oldPath);
        qputenv("XDG_CURRENT_DESKTOP", m_oldDesktop);
        PrefsWindowTest::TearDown();
    }

private:
    QByteArray m_oldPath;
    QByteArray m_oldDesktop;
};

TEST_F(EnergySaverTest, OpensTheDesktopsPowerSettings)
{
    const QString note = tempPath() + "/ran";
    QFile stub(tempPath() + "/stubs/gnome-control-center");
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    // The stub writes its arguments to the note file, so the test can read which settings page was
    // asked for.
    stub.write("#!/bin/sh\necho \"$@\" > '" + note.toLocal8Bit() + "'\n");
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    PrefsWindow& w = shown();
    NoModalExpected guard;
    w.btnPrefs()->click();
    // The tool runs as its own process, so the test waits until the note has content.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(note).size() > 0; }));
    QFile ran(note);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll().trimmed(), "power");
    EXPECT_TRUE(w.Visible());
}

TEST_F(EnergySaverTest, NoPowerSettingsToolShowsTheErrorBox)
{
    // The stubs folder is empty, so no power settings tool is found, and the window shows an error
    // box with one OK button.
    PrefsWindow& w = shown();
    bool boxed = false;
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<NotifyBoxWindow*>(modal);
        ASSERT_NE(box, nullptr);
        boxed = true;
        EXPECT_EQ(box->stMsg()->text(),
                  "Unable to open the required preference pane, try doing it manually.");
        box->btnOk()->click();
    });
    w.btnPrefs()->click();
    // The box is handled during the click itself, and the preferences window stays open behind it.
    EXPECT_TRUE(boxed);
    EXPECT_TRUE(w.Visible());
}

} // namespace
