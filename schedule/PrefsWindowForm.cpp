/*
 * Handles the preferences window's controls and keeps their enabled state consistent. Most check
 * boxes re-run DoEnableDisableStatus, which enables the confirmation options only while Confirm is
 * ticked and each schedule entry's controls only while that entry's box is ticked. EntryRow finds
 * one entry's box, hour, minute, am/pm and action controls by the entry's word. Buttons copy
 * Sunday's row, fill in today's date or the current time, open the system's energy pane, or save.
 * The arrows step the focused field through HandleUpDown, and opening the window loads every
 * setting.
 */
#include "schedule/PrefsWindow.h"

#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/Date.h"
#include "framework/Text.h"
#include "kit/PreferencesPane.h"
#include "schedule/EntryRow.h"

#include <QPointer>

void PrefsWindow::btnCancel_Action(QPushButton*)
{
    Hide();
}

void PrefsWindow::TabPanel1_Change(QTabWidget* panel)
{
    // The tab index goes into a global, so LoadEverything reopens the window on the same tab.
    Globals::ActivePanel = panel->currentIndex();
}

void PrefsWindow::cbBeep_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbConfirm_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

// Cancelling on a mouse movement and preventing cancellation exclude each other: the box just
// ticked wins.
void PrefsWindow::cbCancel_Action(QCheckBox*)
{
    if (cbPrevent()->isChecked() && cbCancel()->isChecked())
        cbPrevent()->setChecked(false);
}

void PrefsWindow::cbPrevent_Action(QCheckBox*)
{
    if (cbCancel()->isChecked() && cbPrevent()->isChecked())
        cbCancel()->setChecked(false);
}

void PrefsWindow::cbEveryday_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbWeekdays_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbWeekends_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbOn_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbSun_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbMon_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbTue_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbWed_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbThu_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbFri_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

void PrefsWindow::cbSat_Action(QCheckBox*)
{
    DoEnableDisableStatus();
}

// Sunday's row goes to every ticked day after it, as typed; Sunday's own box does not matter.
void PrefsWindow::btnCopy_Action(QPushButton*)
{
    // Only text and pop-up indexes are copied, and nothing is checked here; a bad Sunday time is
    // reported only when the window is saved.
    const EntryRow sunday(*this, QStringLiteral("Sun"));
    for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) {
        const EntryRow row(*this, QString::fromLatin1(day));
        if (!row.box->isChecked())
            continue;
        row.hour->setText(sunday.hour->text());
        row.minute->setText(sunday.minute->text());
        row.ampm->setCurrentIndex(sunday.ampm->currentIndex());
        row.action->setCurrentIndex(sunday.action->currentIndex());
    }
}

void PrefsWindow::edSetDate_Action(QPushButton*)
{
    const fw::Date today;
    edOnDay()->setText(fw::Str(today.Day()));
    // Month() counts from 1 and the pop-up counts from 0, so March (3) selects row 2.
    edOnMonth()->setCurrentIndex(today.Month() - 1);
    edOnYear()->setText(fw::Str(today.Year()));
}

void PrefsWindow::edSetTime_Action(QPushButton*)
{
    const fw::Date now;
    // The current time is made into a 24-hour string and then split into a 12-hour hour, a minute
    // and an am/pm index. This is the same route LoadEverything takes for stored times, and each
    // entry's action is left as it is.
    const QString time = Globals::Time24To24Str(now.Hour(), now.Minute());
    const QString hour = Globals::HourStrFrom24Str(time);
    const QString minute = Globals::MinStrFrom24Str(time);
    const int ampm = Globals::AMPMfrom24Str(time);
    for (const char* entry : SupPrefs::kEntryWords) {
        const EntryRow row(*this, QString::fromLatin1(entry));
        if (!row.box->isChecked())
            continue;
        row.hour->setText(hour);
        row.minute->setText(minute);
        row.ampm->setCurrentIndex(ampm);
    }
}

void PrefsWindow::btnPrefs_Action(QPushButton*)
{
    // A nonzero result means the pane did not open.
    if (kit::OpenPreferencesPane(QStringLiteral("EnergySaver")) != 0)
        Globals::ErrorBox(
            QStringLiteral("Unable to open the required preference pane, try doing it manually."));
}

void PrefsWindow::UpDownArrows1_Up(fw::UpDownArrows*)
{
    HandleUpDown(true);
}

void PrefsWindow::UpDownArrows1_Down(fw::UpDownArrows*)
{
    HandleUpDown(false);
}

void PrefsWindow::btnApplyClose_Action(QPushButton*)
{
    SaveSettings();
}

void PrefsWindow::btnOK_Action(QPushButton*)
{
    // A refused value shows a message, during which the dispatcher may close this window. A
    // save that did not reach the file keeps the window up with what the user chose.
    QPointer<PrefsWindow> self(this);
    SaveSettings();
    // self is null if the window was destroyed while the message was up. An empty failure text
    // means the writes reached the file.
    if (self && SupPrefs::LastWriteFailure().isEmpty())
        Hide();
}

void PrefsWindow::Event_Open()
{
    LoadEverything();
}

void PrefsWindow::Event_Activate()
{
    DoTitle();
}

bool PrefsWindow::Event_KeyDown(const QString& key)
{
    // Command+W and Command+M both hide the window. The handler returns false in every case, so
    // the key is never reported as handled.
    if (fw::Keyboard::CommandKey()) {
        const QString upper = fw::Uppercase(key);
        if (upper == QLatin1String("W") || upper == QLatin1String("M"))
            Hide();
    }
    return false;
}

void PrefsWindow::DoEnableDisableStatus()
{
    const bool confirm = cbConfirm()->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             cbAutoClose(), edAutoCloseMin(), edAutoCloseSec(), stAutoMins(), stAutoSecs(),
             cbPrevent(), cbCancel(), cbBeep()})
        control->setEnabled(confirm);
    // Beep-more needs both Beep and Confirm to be ticked.
    cbBeepMore()->setEnabled(cbBeep()->isChecked() && confirm);

    for (const char* entry : SupPrefs::kEntryWords) {
        const EntryRow row(*this, QString::fromLatin1(entry));
        const bool on = row.box->isChecked();
        row.action->setEnabled(on);
        // Only the "On" entry has a date, so its day, month and year fields follow its box.
        if (row.box == cbOn()) {
            edOnDay()->setEnabled(on);
            edOnYear()->setEnabled(on);
            edOnMonth()->setEnabled(on);
        }
        row.hour->setEnabled(on);
        row.minute->setEnabled(on);
        row.ampm->setEnabled(on);
    }
}

void PrefsWindow::DoTitle()
{
    SetTitle(QStringLiteral("Vellomar"));
}

// Steps the focused text field within the range its name gives it, wrapping at either end.
void PrefsWindow::HandleUpDown(bool up)
{
    // Today's year is read once and used as the lower bound for the year field.
    const fw::Date today;
    const QWidget* focus = Focus();
    if (!focus)
        return;
    const QString focusName = focus->objectName();
    // Every text field whose name matches the focused widget's name under fw::TextEquals is
    // stepped.
    for (int i = 0; i < ControlCount(); ++i) {
        auto* field = qobject_cast<QLineEdit*>(Control(i));
        if (!field || !fw::TextEquals(field->objectName(), focusName))
            continue;
        const QString name = field->objectName();
        // The default range of 0 to 59 covers minute fields and any field whose name matches none
        // of the cases below.
        int lowest = 0;
        int highest = 59;
        // Any field whose name contains "hour" counts as an hour field and runs from 1 to 12.
        if (fw::InStr(name, QStringLiteral("hour")) > 0) {
            lowest = 1;
            highest = 12;
        } else if (fw::TextEquals(name, QStringLiteral("edOnDay"))) {
            lowest = 1;
            highest = 31;
        } else if (fw::TextEquals(name, QStringLiteral("edOnYear"))) {
            lowest = today.Year();
            highest = Globals::MaxYear();
        }
        // The range wraps at both ends: minute 59 stepped up becomes 0, and hour 1 stepped down
        // becomes 12.
        int value = fw::ValInt(field->text());
        if (up)
            value = value < highest ? value + 1 : lowest;
        else
            value = value > lowest ? value - 1 : highest;
        field->setText(fw::Str(value));
    }
}
