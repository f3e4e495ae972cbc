#include "schedule/PrefsWindow.h"

#include "core/Globals.h"
#include "core/Pictures.h"
#include "core/SupPrefs.h"
#include "framework/Application.h"
#include "framework/Text.h"
#include "kit/BringAppToFront.h"
#include "kit/LoginItems.h"
#include "schedule/EntryRow.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

// The options' check boxes and their keys, in the order a save stores them.
struct Option
{
    QCheckBox* (PrefsWindow::*box)() const;
    const char* key;
};

// How each entry's refused time is reported, in entry order.
constexpr std::array<const char*, 11> kTimeMessages = {
    "The value for Everyday time is invalid.", "The value for Weekdays time is invalid.",
    "The value for Weekends time is invalid.", "The value for 'On' time is invalid.",
    "The value for Sunday time is invalid.",   "The value for Monday time is invalid.",
    "The value for Tuesday time is invalid.",  "The value for Wednesday time is invalid.",
    "The value for Thursday time is invalid.", "The value for Friday time is invalid.",
    "The value for Saturday time is invalid."};

const QString kBundleName = QStringLiteral("Vellomar.app");

void loadBox(QCheckBox* box, const char* key)
{
    box->setChecked(SupPrefs::IsOn(QString::fromLatin1(key)));
}

// A confirmation box is ticked unless its setting is stored as off: the dispatcher asks in that
// case too, and a save must not turn the question off behind the user's back.
void loadConfirmationBox(QCheckBox* box, const char* key)
{
    box->setChecked(!SupPrefs::IsOff(QString::fromLatin1(key)));
}

// Shows why the save's writes did not reach the file, if they did not.
void reportWriteFailure(const QString& failure)
{
    if (!failure.isEmpty())
        Globals::ErrorBox(failure);
}

void saveBox(const QCheckBox* box, const char* key)
{
    SupPrefs::PutPref(QString::fromLatin1(key), fw::Str(box->isChecked()));
}

// A pop-up index from a stored number; anything outside the rows leaves no row selected.
int indexFrom(qint64 number, const QComboBox* popup)
{
    return number >= 0 && number < popup->count() ? int(number) : -1;
}

} // namespace

void PrefsWindow::LoadEverything()
{
    kit::BringAppToFront();
    if (const QPixmap* picture = Pictures::App48())
        Canvas1()->setPixmap(*picture);
    DoTitle();
    TabPanel1()->setCurrentIndex(Globals::ActivePanel);
    StartTimer();

    loadBox(cbShowPrefsOnStart(), "ShowPrefsOnStart");
    loadBox(cbAddToLogInItems(), "AddToLogInItems");
    loadConfirmationBox(cbConfirm(), "Confirm");
    loadBox(cbBeep(), "Beep");
    loadBox(cbBeepMore(), "BeepMore");
    loadBox(cbAutoClose(), "AutoClose");
    edAutoCloseMin()->setText(SupPrefs::GetPref(QStringLiteral("AutoCloseMin")));
    edAutoCloseSec()->setText(SupPrefs::GetPref(QStringLiteral("AutoCloseSec")));
    loadBox(cbPrevent(), "Prevent");
    loadBox(cbCancel(), "Cancel");
    cbBeep()->setEnabled(cbConfirm()->isChecked());
    loadConfirmationBox(cbAskWhenManual(), "AskWhenManual");

    for (const char* entry : SupPrefs::kEntryWords) {
        const QString word = QString::fromLatin1(entry);
        const EntryRow row(*this, word);
        const QString time = SupPrefs::GetPref(word + QStringLiteral("Time"));
        row.box->setChecked(SupPrefs::IsOn(word));
        row.action->setCurrentIndex(
            indexFrom(fw::ValInt(SupPrefs::GetPref(word + QStringLiteral("Action"))), row.action));
        if (word == QLatin1String("On")) {
            edOnDay()->setText(SupPrefs::GetPref(QStringLiteral("OnDay")));
            edOnYear()->setText(SupPrefs::GetPref(QStringLiteral("OnYear")));
            const qint64 month = qint64(fw::ValInt(SupPrefs::GetPref(QStringLiteral("OnMonth"))));
            edOnMonth()->setCurrentIndex(indexFrom(month - 1, edOnMonth()));
        }
        row.hour->setText(Globals::HourStrFrom24Str(time));
        row.minute->setText(Globals::MinStrFrom24Str(time));
        row.ampm->setCurrentIndex(Globals::AMPMfrom24Str(time));
    }

    DoEnableDisableStatus();
}

void PrefsWindow::SaveSettings()
{
    // The save's writes reach the file in one rewrite. What was gathered is written before any
    // message: its event loop runs the scheduler, which reads the file.
    SupPrefs::Batch batch;
    const Option options[] = {
        {&PrefsWindow::cbShowPrefsOnStart, "ShowPrefsOnStart"},
        {&PrefsWindow::cbConfirm, "Confirm"},
        {&PrefsWindow::cbBeep, "Beep"},
        {&PrefsWindow::cbBeepMore, "BeepMore"},
        {&PrefsWindow::cbAutoClose, "AutoClose"},
        {&PrefsWindow::cbPrevent, "Prevent"},
        {&PrefsWindow::cbCancel, "Cancel"},
        {&PrefsWindow::cbAskWhenManual, "AskWhenManual"},
    };
    for (const Option& option : options)
        saveBox((this->*option.box)(), option.key);

    const int minutes = SupPrefs::AutoCloseMinutes(edAutoCloseMin()->text());
    edAutoCloseMin()->setText(fw::Str(minutes));
    SupPrefs::PutPref(QStringLiteral("AutoCloseMin"), fw::Str(minutes));

    const int seconds = SupPrefs::AutoCloseSeconds(edAutoCloseSec()->text());
    edAutoCloseSec()->setText(fw::Str(seconds));
    SupPrefs::PutPref(QStringLiteral("AutoCloseSec"), fw::Str(seconds));

    for (size_t i = 0; i < SupPrefs::kEntryWords.size(); ++i) {
        const QString word = QString::fromLatin1(SupPrefs::kEntryWords[i]);
        const EntryRow row(*this, word);
        if (row.box->isChecked() && !Globals::ValidTime(fw::ValInt(row.hour->text()),
                                                        fw::ValInt(row.minute->text()), true)) {
            // Nothing may touch the window after a message: it may have gone meanwhile.
            reportWriteFailure(batch.Commit());
            Globals::ErrorMsg(QString::fromLatin1(kTimeMessages[i]));
            return;
        }
        SupPrefs::PutPref(word, fw::Str(row.box->isChecked()));
        SupPrefs::PutPref(word + QStringLiteral("Action"), fw::Str(row.action->currentIndex()));
        SupPrefs::PutPref(word + QStringLiteral("Time"),
                          Globals::Time12StrTo24Str(row.hour->text(), row.minute->text(),
                                                    row.ampm->currentIndex() == 0));

        if (word == QLatin1String("On")) {
            const int month = edOnMonth()->currentIndex() + 1;
            if (cbOn()->isChecked() && !Globals::ValidDate(fw::ValInt(edOnDay()->text()), month,
                                                           fw::ValInt(edOnYear()->text()))) {
                reportWriteFailure(batch.Commit());
                Globals::ErrorMsg(QStringLiteral("The value for 'On' date is invalid."));
                return;
            }
            SupPrefs::PutPref(QStringLiteral("OnDay"), edOnDay()->text());
            SupPrefs::PutPref(QStringLiteral("OnMonth"), fw::Str(month));
            const int year = qBound(1904, fw::ValInt(edOnYear()->text()), Globals::MaxYear());
            SupPrefs::PutPref(QStringLiteral("OnYear"), fw::Str(year));
        }
    }

    saveBox(cbAddToLogInItems(), "AddToLogInItems");
    const QString failure = batch.Commit();
    UpdateLoginItem();
    ResetTimer();
    reportWriteFailure(failure);
}

// The login item follows the box, but only for the bundle in the application's own folder. It
// is one file of a fixed name, so adding it again rewrites it and it is listed once at most;
// removing it first would replace an entry the user keeps behind a link with a plain file.
void PrefsWindow::UpdateLoginItem()
{
    const QString folder = fw::Application::ApplicationFolder();
    if (folder.isEmpty())
        return;
    const QString bundle = QDir(folder).filePath(kBundleName);
    if (!QFileInfo::exists(bundle))
        return;
    if (cbAddToLogInItems()->isChecked())
        kit::LoginItems::AddFile(bundle);
    else
        kit::LoginItems::RemoveFile(bundle);
}
