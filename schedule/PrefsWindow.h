/*
 * Declares the schedule window: accessors that fetch controls by name, handlers bound to those
 * controls, and the state of the once-a-minute scheduler. Each control is created once by the
 * private ControlMaker during construction and registered under the same string its accessor looks
 * up, so renaming a control means changing both places. Clicks, toggles, tab changes, arrow
 * presses and timer ticks reach the handlers through connections made when each control is
 * created. Realign, TakeMinute and Examine share the scheduler's place in m_lastMinute and
 * m_nextTick.
 */
#pragma once

#include "framework/Timer.h"
#include "framework/UpDownArrows.h"
#include "framework/Window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// The schedule window: the options and the eleven schedule entries on two pages, and the timer
// that runs the schedule. One shared instance, fw::Window::Instance<PrefsWindow>(), created
// hidden at start-up and only shown and hidden after that; Close discards it.
class PrefsWindow : public fw::Window
{
    Q_OBJECT
    friend class fw::Window;

public:
    // Controls, looked up by name; canvases are labels holding a picture.
    QPushButton* btnCancel() const { return control<QPushButton>(QStringLiteral("btnCancel")); }
    // Holds two pages, Options at index 0 and Schedule at index 1. It opens on Options, and each
    // page change calls TabPanel1_Change.
    QTabWidget* TabPanel1() const { return control<QTabWidget>(QStringLiteral("TabPanel1")); }
    QCheckBox* cbBeep() const { return control<QCheckBox>(QStringLiteral("cbBeep")); }
    QCheckBox* cbConfirm() const { return control<QCheckBox>(QStringLiteral("cbConfirm")); }
    // Created with no toggle handler, unlike cbBeep and cbConfirm, so toggling it runs no code of
    // this class.
    QCheckBox* cbShowPrefsOnStart() const
    {
        return control<QCheckBox>(QStringLiteral("cbShowPrefsOnStart"));
    }
    // No toggle handler is bound to it either.
    QCheckBox* cbAddToLogInItems() const
    {
        return control<QCheckBox>(QStringLiteral("cbAddToLogInItems"));
    }
    // Pairs with edAutoCloseMin and edAutoCloseSec, and has no toggle handler.
    QCheckBox* cbAutoClose() const { return control<QCheckBox>(QStringLiteral("cbAutoClose")); }
    QCheckBox* cbCancel() const { return control<QCheckBox>(QStringLiteral("cbCancel")); }
    QCheckBox* cbPrevent() const { return control<QCheckBox>(QStringLiteral("cbPrevent")); }
    // Created empty and without a validator, so it takes any text, unlike the two-digit hour and
    // minute fields of the schedule.
    QLineEdit* edAutoCloseMin() const
    {
        return control<QLineEdit>(QStringLiteral("edAutoCloseMin"));
    }
    QLineEdit* edAutoCloseSec() const
    {
        return control<QLineEdit>(QStringLiteral("edAutoCloseSec"));
    }
    QLabel* stAutoMins() const { return control<QLabel>(QStringLiteral("stAutoMins")); }
    QLabel* stAutoSecs() const { return control<QLabel>(QStringLiteral("stAutoSecs")); }
    // Every common schedule row follows one naming pattern: cb + word for the box, and ed + word +
    // Action, Hour, Min or AM for the rest. EntryRow uses this pattern to find a row's controls
    // from its word alone.
    QCheckBox* cbEveryday() const { return control<QCheckBox>(QStringLiteral("cbEveryday")); }
    // Index 0 is AM and index 1 is PM.
    QComboBox* edEverydayAM() const { return control<QComboBox>(QStringLiteral("edEverydayAM")); }
    // Typing and pasting accept at most two digits, but the field starts with the literal text MM,
    // so code reading it can meet text that is not a number.
    QLineEdit* edEverydayMin() const { return control<QLineEdit>(QStringLiteral("edEverydayMin")); }
    // The Everyday row's ":" label, placed at the row's top rather than a pixel higher like the
    // other rows' colons.
    QLabel* StaticText4() const { return control<QLabel>(QStringLiteral("StaticText4")); }
    QLineEdit* edEverydayHour() const
    {
        return control<QLineEdit>(QStringLiteral("edEverydayHour"));
    }
    // The index is the action's number: ShutDown 0, Restart 1, Sleep 2, LogOff 3, in the order of
    // kActionItems.
    QComboBox* edEverydayAction() const
    {
        return control<QComboBox>(QStringLiteral("edEverydayAction"));
    }
    QComboBox* edWeekdaysAM() const { return control<QComboBox>(QStringLiteral("edWeekdaysAM")); }
    QLineEdit* edWeekdaysMin() const { return control<QLineEdit>(QStringLiteral("edWeekdaysMin")); }
    QLineEdit* edWeekdaysHour() const
    {
        return control<QLineEdit>(QStringLiteral("edWeekdaysHour"));
    }
    QComboBox* edWeekdaysAction() const
    {
        return control<QComboBox>(QStringLiteral("edWeekdaysAction"));
    }
    QCheckBox* cbWeekdays() const { return control<QCheckBox>(QStringLiteral("cbWeekdays")); }
    // The Everyday row's "at" label; StaticText6 and StaticText7 are the Weekdays row's "at" and
    // ":".
    QLabel* StaticText5() const { return control<QLabel>(QStringLiteral("StaticText5")); }
    QLabel* StaticText6() const { return control<QLabel>(QStringLiteral("StaticText6")); }
    QLabel* StaticText7() const { return control<QLabel>(QStringLiteral("StaticText7")); }
    QComboBox* edWeekendsAM() const { return control<QComboBox>(QStringLiteral("edWeekendsAM")); }
    QLineEdit* edWeekendsMin() const { return control<QLineEdit>(QStringLiteral("edWeekendsMin")); }
    QLabel* StaticText8() const { return control<QLabel>(QStringLiteral("StaticText8")); }
    QLineEdit* edWeekendsHour() const
    {
        return control<QLineEdit>(QStringLiteral("edWeekendsHour"));
    }
    QLabel* StaticText9() const { return control<QLabel>(QStringLiteral("StaticText9")); }
    QComboBox* edWeekendsAction() const
    {
        return control<QComboBox>(QStringLiteral("edWeekendsAction"));
    }
    QCheckBox* cbWeekends() const { return control<QCheckBox>(QStringLiteral("cbWeekends")); }
    // The ":" of the one-date row, whose controls are placed by hand rather than through the
    // common columns.
    QLabel* StaticText10() const { return control<QLabel>(QStringLiteral("StaticText10")); }
    QLineEdit* edOnHour() const { return control<QLineEdit>(QStringLiteral("edOnHour")); }
    QLabel* StaticText11() const { return control<QLabel>(QStringLiteral("StaticText11")); }
    QComboBox* edOnAction() const { return control<QComboBox>(QStringLiteral("edOnAction")); }
    QCheckBox* cbOn() const { return control<QCheckBox>(QStringLiteral("cbOn")); }
    // Accepts up to four typed digits and starts with the literal text YEAR.
    QLineEdit* edOnYear() const { return control<QLineEdit>(QStringLiteral("edOnYear")); }
    // Items run from January at index 0 to December at index 11, so the month number is the index
    // plus one.
    QComboBox* edOnMonth() const { return control<QComboBox>(QStringLiteral("edOnMonth")); }
    // Accepts up to two typed digits and starts with the literal text DD.
    QLineEdit* edOnDay() const { return control<QLineEdit>(QStringLiteral("edOnDay")); }
    // The Sunday row's pop-up. Its labels are StaticText13 for "at" and StaticText12 for ":".
    QComboBox* edSunAM() const { return control<QComboBox>(QStringLiteral("edSunAM")); }
    QLineEdit* edSunMin() const { return control<QLineEdit>(QStringLiteral("edSunMin")); }
    QLabel* StaticText12() const { return control<QLabel>(QStringLiteral("StaticText12")); }
    QLineEdit* edSunHour() const { return control<QLineEdit>(QStringLiteral("edSunHour")); }
    QLabel* StaticText13() const { return control<QLabel>(QStringLiteral("StaticText13")); }
    QComboBox* edSunAction() const { return control<QComboBox>(QStringLiteral("edSunAction")); }
    QCheckBox* cbSun() const { return control<QCheckBox>(QStringLiteral("cbSun")); }
    QComboBox* edMonAM() const { return control<QComboBox>(QStringLiteral("edMonAM")); }
    QLineEdit* edMonMin() const { return control<QLineEdit>(QStringLiteral("edMonMin")); }
    QLabel* StaticText14() const { return control<QLabel>(QStringLiteral("StaticText14")); }
    QLineEdit* edMonHour() const { return control<QLineEdit>(QStringLiteral("edMonHour")); }
    QLabel* StaticText15() const { return control<QLabel>(QStringLiteral("StaticText15")); }
    QComboBox* edMonAction() const { return control<QComboBox>(QStringLiteral("edMonAction")); }
    QCheckBox* cbMon() const { return control<QCheckBox>(QStringLiteral("cbMon")); }
    QComboBox* edTueAM() const { return control<QComboBox>(QStringLiteral("edTueAM")); }
    QLineEdit* edTueMin() const { return control<QLineEdit>(QStringLiteral("edTueMin")); }
    QLabel* StaticText16() const { return control<QLabel>(QStringLiteral("StaticText16")); }
    QLineEdit* edTueHour() const { return control<QLineEdit>(QStringLiteral("edTueHour")); }
    QLabel* StaticText17() const { return control<QLabel>(QStringLiteral("StaticText17")); }
    QComboBox* edTueAction() const { return control<QComboBox>(QStringLiteral("edTueAction")); }
    QCheckBox* cbTue() const { return control<QCheckBox>(QStringLiteral("cbTue")); }
    QComboBox* edWedAM() const { return control<QComboBox>(QStringLiteral("edWedAM")); }
    QLineEdit* edWedMin() const { return control<QLineEdit>(QStringLiteral("edWedMin")); }
    QLabel* StaticText18() const { return control<QLabel>(QStringLiteral("StaticText18")); }
    QLineEdit* edWedHour() const { return control<QLineEdit>(QStringLiteral("edWedHour")); }
    QLabel* StaticText19() const { return control<QLabel>(QStringLiteral("StaticText19")); }
    QComboBox* edWedAction() const { return control<QComboBox>(QStringLiteral("edWedAction")); }
    QCheckBox* cbWed() const { return control<QCheckBox>(QStringLiteral("cbWed")); }
    QComboBox* edThuAM() const { return control<QComboBox>(QStringLiteral("edThuAM")); }
    QLineEdit* edThuMin() const { return control<QLineEdit>(QStringLiteral("edThuMin")); }
    QLabel* StaticText20() const { return control<QLabel>(QStringLiteral("StaticText20")); }
    QLineEdit* edThuHour() const { return control<QLineEdit>(QStringLiteral("edThuHour")); }
    QLabel* StaticText21() const { return control<QLabel>(QStringLiteral("StaticText21")); }
    QComboBox* edThuAction() const { return control<QComboBox>(QStringLiteral("edThuAction")); }
    QCheckBox* cbThu() const { return control<QCheckBox>(QStringLiteral("cbThu")); }
    QComboBox* edFriAM() const { return control<QComboBox>(QStringLiteral("edFriAM")); }
    QLineEdit* edFriMin() const { return control<QLineEdit>(QStringLiteral("edFriMin")); }
    QLabel* StaticText22() const { return control<QLabel>(QStringLiteral("StaticText22")); }
    QLineEdit* edFriHour() const { return control<QLineEdit>(QStringLiteral("edFriHour")); }
    QLabel* StaticText23() const { return control<QLabel>(QStringLiteral("StaticText23")); }
    QComboBox* edFriAction() const { return control<QComboBox>(QStringLiteral("edFriAction")); }
    QCheckBox* cbFri() const { return control<QCheckBox>(QStringLiteral("cbFri")); }
    // Created just after Friday's row, not with the rest of the one-date row. Because creation
    // order is the order of the control walk, it follows Friday's controls when the up and down
    // arrows move through fields.
    QLineEdit* edOnMin() const { return control<QLineEdit>(QStringLiteral("edOnMin")); }
    QComboBox* edOnAM() const { return control<QComboBox>(QStringLiteral("edOnAM")); }
    // Saturday's row is created from its box rightwards, the reverse of the other day rows.
    QCheckBox* cbSat() const { return control<QCheckBox>(QStringLiteral("cbSat")); }
    QComboBox* edSatAction() const { return control<QComboBox>(QStringLiteral("edSatAction")); }
    QLabel* StaticText25() const { return control<QLabel>(QStringLiteral("StaticText25")); }
    QLineEdit* edSatHour() const { return control<QLineEdit>(QStringLiteral("edSatHour")); }
    QLabel* StaticText24() const { return control<QLabel>(QStringLiteral("StaticText24")); }
    QLineEdit* edSatMin() const { return control<QLineEdit>(QStringLiteral("edSatMin")); }
    QComboBox* edSatAM() const { return control<QComboBox>(QStringLiteral("edSatAM")); }
    // Its tooltip says it copies Sunday's values to the week days below.
    QPushButton* btnCopy() const { return control<QPushButton>(QStringLiteral("btnCopy")); }
    // A push button despite the ed prefix. Its tooltip says it sets the "On" date to today.
    QPushButton* edSetDate() const { return control<QPushButton>(QStringLiteral("edSetDate")); }
    QLabel* stWelcome() const { return control<QLabel>(QStringLiteral("stWelcome")); }
    // A push button as well. Its tooltip says it sets the times to the current time.
    QPushButton* edSetTime() const { return control<QPushButton>(QStringLiteral("edSetTime")); }
    QCheckBox* cbAskWhenManual() const
    {
        return control<QCheckBox>(QStringLiteral("cbAskWhenManual"));
    }
    // A 48 by 48 label created with no picture.
    QLabel* Canvas1() const { return control<QLabel>(QStringLiteral("Canvas1")); }
    QCheckBox* cbBeepMore() const { return control<QCheckBox>(QStringLiteral("cbBeepMore")); }
    QPushButton* btnPrefs() const { return control<QPushButton>(QStringLiteral("btnPrefs")); }
    QLabel* StaticText28() const { return control<QLabel>(QStringLiteral("StaticText28")); }
    // Holds the menu-bar picture when Pictures::menubar_colour returns one, and is moved to the
    // end of the welcome text's first line for any font.
    QLabel* Canvas2() const { return control<QLabel>(QStringLiteral("Canvas2")); }
    // Its up and down signals are connected to UpDownArrows1_Up and UpDownArrows1_Down.
    fw::UpDownArrows* UpDownArrows1() const
    {
        return control<fw::UpDownArrows>(QStringLiteral("UpDownArrows1"));
    }
    QLabel* StaticText1() const { return control<QLabel>(QStringLiteral("StaticText1")); }
    QLabel* StaticText2() const { return control<QLabel>(QStringLiteral("StaticText2")); }
    // Parented to the window but given no place and no tab index. It is created off.
    fw::Timer* Timer1() const { return control<fw::Timer>(QStringLiteral("Timer1")); }
    // Captioned "Apply". btnOK shows "Apply & Close", the doubled ampersand giving one literal
    // "&".
    QPushButton* btnApplyClose() const
    {
        return control<QPushButton>(QStringLiteral("btnApplyClose"));
    }
    // The window-level focus order runs btnCancel (16), the panel (31) followed by its pages'
    // controls, btnApplyClose (32), then btnOK (34).
    QPushButton* btnOK() const { return control<QPushButton>(QStringLiteral("btnOK")); }

    // Bound to the button captioned "Close".
    void btnCancel_Action(QPushButton* button);
    void TabPanel1_Change(QTabWidget* panel);
    // The check-box handlers are bound to toggled, which Qt also emits when code calls setChecked,
    // so setting a box programmatically runs its handler as well.
    void cbBeep_Action(QCheckBox* box);
    void cbConfirm_Action(QCheckBox* box);
    void cbCancel_Action(QCheckBox* box);
    void cbPrevent_Action(QCheckBox* box);
    void cbEveryday_Action(QCheckBox* box);
    void cbWeekdays_Action(QCheckBox* box);
    void cbWeekends_Action(QCheckBox* box);
    void cbOn_Action(QCheckBox* box);
    void cbSun_Action(QCheckBox* box);
    void cbMon_Action(QCheckBox* box);
    void cbTue_Action(QCheckBox* box);
    void cbWed_Action(QCheckBox* box);
    void cbThu_Action(QCheckBox* box);
    void cbFri_Action(QCheckBox* box);
    void cbSat_Action(QCheckBox* box);
    // Bound to clicked. ControlMaker passes the sending control as the argument of every button
    // and box handler.
    void btnCopy_Action(QPushButton* button);
    void edSetDate_Action(QPushButton* button);
    void edSetTime_Action(QPushButton* button);
    void btnPrefs_Action(QPushButton* button);
    // Reached directly from the arrows' up signal. UpDownArrows1_Down is bound the same way to the
    // down signal.
    void UpDownArrows1_Up(fw::UpDownArrows* arrows);
    void UpDownArrows1_Down(fw::UpDownArrows* arrows);
    // Connected to Timer1's action signal.
    void Timer1_Action(fw::Timer* timer);
    void btnApplyClose_Action(QPushButton* button);
    void btnOK_Action(QPushButton* button);

    void Event_Open() override;
    void Event_Activate() override;
    // Receives the key as text and returns a bool.
    bool Event_KeyDown(const QString& key) override;

    void DoEnableDisableStatus();
    void SaveSettings();
    // Realigns the scheduler after a save; the save takes effect at the next tick.
    void ResetTimer();
    void LoadEverything();
    void DoTitle();
    void HandleUpDown(bool up);

protected:
    // Installed on every pop-up. It passes Ctrl+W and Ctrl+M presses to the window's keyPressEvent
    // and consumes them, so a focused pop-up never sees them. Every other event goes on to
    // fw::Window's filter.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close request is answered as "Close": hidden, nothing saved.
    QAbstractButton* WayOut() const override { return btnCancel(); }

private:
    // Private, with fw::Window a friend, so only fw::Window can construct the shared instance.
    // Builds a 646 by 518 window titled Preferences and creates every control before returning.
    PrefsWindow();

    // Creates the controls, see PrefsWindowControls.cpp.
    class ControlMaker;
    // Creation order matters because it sets the control walk. Tab order is set afterwards from
    // the tab indices, with ties broken by creation order.
    void CreateControls();
    void StartTimer();
    // One look at the schedule: a tick of Timer1 (timerFired), or a minute caught up.
    void Examine(bool timerFired);
    // Aims Timer1 at the start of the next minute.
    void Realign();
    // True when the scheduler has not yet dealt with this minute; records it.
    bool TakeMinute(qint64 minute);
    void UpdateLoginItem();

    // The last minute the scheduler has dealt with, in minutes since the epoch: examined, or
    // passed over while a confirmation was up or no entry was on. Starts at the minute the
    // timer was started, so that minute is never examined.
    qint64 m_lastMinute = 0;
    // When Timer1 fires next, by the program's clock.
    QDateTime m_nextTick;
    bool m_catchUpPending = false;
};
