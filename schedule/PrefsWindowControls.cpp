#include "schedule/PrefsWindow.h"

#include "core/Pictures.h"
#include "framework/DesignPage.h"

#include <QKeyEvent>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

enum Page { OnWindow = 0, OptionsPage = 1, SchedulePage = 2 };
enum class Kind {
    PushButton,
    TabPanel,
    CheckBox,
    TextField,
    Label,
    PopupMenu,
    Canvas,
    UpDownArrows,
    Timer
};
enum Items { NoItems, ActionItems, AmPmItems, MonthItems };

struct ControlDesign
{
    Kind kind;
    const char* name;
    int page;
    const char* text;
    Items items;
    int left, top, width, height; // in the window's content area, also on a page
    int tabIndex;
    int digits; // a digits-only field of at most this many digits; 0 takes any text
};

// Creation order matters: it is the order of the control walk that the up/down arrows use.
// The every-day, weekdays and weekends boxes are as wide as the day boxes below them; any
// narrower cuts their captions short in common fonts.
const ControlDesign kControls[] = {
    {Kind::PushButton, "btnCancel", OnWindow, "Close", NoItems, 546, 478, 80, 20, 16, 0},
    {Kind::TabPanel, "TabPanel1", OnWindow, nullptr, NoItems, 20, 10, 606, 453, 31, 0},
    {Kind::CheckBox, "cbBeep", OptionsPage, "Play a beep when showing confirmation dialog", NoItems,
     56, 207, 324, 20, 21, 0},
    {Kind::CheckBox, "cbConfirm", OptionsPage,
     "Show confirmation dialog when shutting down via schedule", NoItems, 32, 176, 435, 20, 20, 0},
    {Kind::CheckBox, "cbShowPrefsOnStart", OptionsPage, "Show this window when application starts",
     NoItems, 32, 144, 299, 20, 27, 0},
    {Kind::CheckBox, "cbAddToLogInItems", OptionsPage, "Add this application to your log-in items",
     NoItems, 32, 112, 299, 20, 26, 0},
    {Kind::CheckBox, "cbAutoClose", OptionsPage, "Automatically close dialog after", NoItems, 56,
     239, 226, 20, 31, 0},
    {Kind::CheckBox, "cbCancel", OptionsPage, "Cancel dialog if mouse is moved", NoItems, 56, 271,
     235, 20, 32, 0},
    {Kind::CheckBox, "cbPrevent", OptionsPage, "Prevent cancellation of dialog (use with caution)",
     NoItems, 56, 303, 332, 20, 33, 0},
    {Kind::TextField, "edAutoCloseMin", OptionsPage, "", NoItems, 288, 239, 27, 22, 34, 0},
    {Kind::TextField, "edAutoCloseSec", OptionsPage, "", NoItems, 378, 238, 27, 22, 35, 0},
    {Kind::Label, "stAutoMins", OptionsPage, "minutes", NoItems, 320, 239, 53, 20, 36, 0},
    {Kind::Label, "stAutoSecs", OptionsPage, "seconds", NoItems, 411, 238, 62, 20, 37, 0},
    {Kind::CheckBox, "cbEveryday", SchedulePage, "Every day", NoItems, 32, 56, 100, 20, 0, 0},
    {Kind::PopupMenu, "edEverydayAM", SchedulePage, nullptr, AmPmItems, 366, 55, 59, 20, 4, 0},
    {Kind::TextField, "edEverydayMin", SchedulePage, "MM", NoItems, 323, 55, 31, 22, 1, 2},
    {Kind::Label, "StaticText4", SchedulePage, ":", NoItems, 315, 56, 5, 20, 23, 0},
    {Kind::TextField, "edEverydayHour", SchedulePage, "HH", NoItems, 280, 55, 31, 22, 0, 2},
    {Kind::PopupMenu, "edEverydayAction", SchedulePage, nullptr, ActionItems, 137, 56, 108, 20, 24,
     0},
    {Kind::PopupMenu, "edWeekdaysAM", SchedulePage, nullptr, AmPmItems, 366, 88, 59, 20, 25, 0},
    {Kind::TextField, "edWeekdaysMin", SchedulePage, "MM", NoItems, 323, 88, 31, 22, 3, 2},
    {Kind::TextField, "edWeekdaysHour", SchedulePage, "HH", NoItems, 280, 88, 31, 22, 2, 2},
    {Kind::PopupMenu, "edWeekdaysAction", SchedulePage, nullptr, ActionItems, 137, 89, 108, 20, 28,
     0},
    {Kind::CheckBox, "cbWeekdays", SchedulePage, "Weekdays", NoItems, 32, 89, 100, 20, 29, 0},
    {Kind::Label, "StaticText5", SchedulePage, "at", NoItems, 257, 56, 17, 20, 30, 0},
    {Kind::Label, "StaticText6", SchedulePage, "at", NoItems, 257, 89, 17, 20, 31, 0},
    {Kind::Label, "StaticText7", SchedulePage, ":", NoItems, 315, 88, 5, 20, 32, 0},
    {Kind::PopupMenu, "edWeekendsAM", SchedulePage, nullptr, AmPmItems, 366, 120, 59, 20, 33, 0},
    {Kind::TextField, "edWeekendsMin", SchedulePage, "MM", NoItems, 323, 120, 31, 22, 5, 2},
    {Kind::Label, "StaticText8", SchedulePage, ":", NoItems, 315, 120, 5, 20, 35, 0},
    {Kind::TextField, "edWeekendsHour", SchedulePage, "HH", NoItems, 280, 120, 31, 22, 4, 2},
    {Kind::Label, "StaticText9", SchedulePage, "at", NoItems, 257, 121, 17, 20, 37, 0},
    {Kind::PopupMenu, "edWeekendsAction", SchedulePage, nullptr, ActionItems, 137, 121, 108, 20, 38,
     0},
    {Kind::CheckBox, "cbWeekends", SchedulePage, "Weekends", NoItems, 32, 121, 100, 20, 39, 0},
    {Kind::Label, "StaticText10", SchedulePage, ":", NoItems, 495, 154, 5, 20, 41, 0},
    {Kind::TextField, "edOnHour", SchedulePage, "HH", NoItems, 460, 153, 31, 22, 8, 2},
    {Kind::Label, "StaticText11", SchedulePage, "at", NoItems, 437, 154, 17, 20, 44, 0},
    {Kind::PopupMenu, "edOnAction", SchedulePage, nullptr, ActionItems, 313, 153, 112, 20, 45, 0},
    {Kind::CheckBox, "cbOn", SchedulePage, "On", NoItems, 32, 154, 45, 20, 46, 0},
    {Kind::TextField, "edOnYear", SchedulePage, "YEAR", NoItems, 257, 153, 44, 22, 7, 4},
    {Kind::PopupMenu, "edOnMonth", SchedulePage, nullptr, MonthItems, 126, 154, 119, 20, 1, 0},
    {Kind::TextField, "edOnDay", SchedulePage, "DD", NoItems, 83, 154, 31, 22, 6, 2},
    {Kind::PopupMenu, "edSunAM", SchedulePage, nullptr, AmPmItems, 366, 187, 59, 20, 47, 0},
    {Kind::TextField, "edSunMin", SchedulePage, "MM", NoItems, 323, 187, 31, 22, 11, 2},
    {Kind::Label, "StaticText12", SchedulePage, ":", NoItems, 315, 187, 5, 20, 49, 0},
    {Kind::TextField, "edSunHour", SchedulePage, "HH", NoItems, 280, 187, 31, 22, 10, 2},
    {Kind::Label, "StaticText13", SchedulePage, "at", NoItems, 257, 188, 17, 20, 51, 0},
    {Kind::PopupMenu, "edSunAction", SchedulePage, nullptr, ActionItems, 137, 188, 108, 20, 52, 0},
    {Kind::CheckBox, "cbSun", SchedulePage, "Sunday", NoItems, 32, 188, 100, 20, 53, 0},
    {Kind::PopupMenu, "edMonAM", SchedulePage, nullptr, AmPmItems, 366, 220, 59, 20, 54, 0},
    {Kind::TextField, "edMonMin", SchedulePage, "MM", NoItems, 323, 220, 31, 22, 13, 2},
    {Kind::Label, "StaticText14", SchedulePage, ":", NoItems, 315, 220, 5, 20, 56, 0},
    {Kind::TextField, "edMonHour", SchedulePage, "HH", NoItems, 280, 220, 31, 22, 12, 2},
    {Kind::Label, "StaticText15", SchedulePage, "at", NoItems, 257, 221, 17, 20, 58, 0},
    {Kind::PopupMenu, "edMonAction", SchedulePage, nullptr, ActionItems, 137, 221, 108, 20, 59, 0},
    {Kind::CheckBox, "cbMon", SchedulePage, "Monday", NoItems, 32, 221, 100, 20, 60, 0},
    {Kind::PopupMenu, "edTueAM", SchedulePage, nullptr, AmPmItems, 366, 253, 59, 20, 61, 0},
    {Kind::TextField, "edTueMin", SchedulePage, "MM", NoItems, 323, 253, 31, 22, 15, 2},
    {Kind::Label, "StaticText16", SchedulePage, ":", NoItems, 315, 253, 5, 20, 63, 0},
    {Kind::TextField, "edTueHour", SchedulePage, "HH", NoItems, 280, 253, 31, 22, 14, 2},
    {Kind::Label, "StaticText17", SchedulePage, "at", NoItems, 257, 254, 17, 20, 65, 0},
    {Kind::PopupMenu, "edTueAction", SchedulePage, nullptr, ActionItems, 137, 254, 108, 20, 66, 0},
    {Kind::CheckBox, "cbTue", SchedulePage, "Tuesday", NoItems, 32, 254, 100, 20, 67, 0},
    {Kind::PopupMenu, "edWedAM", SchedulePage, nullptr, AmPmItems, 366, 286, 59, 20, 68, 0},
    {Kind::TextField, "edWedMin", SchedulePage, "MM", NoItems, 323, 286, 31, 22, 17, 2},
    {Kind::Label, "StaticText18", SchedulePage, ":", NoItems, 315, 286, 5, 20, 70, 0},
    {Kind::TextField, "edWedHour", SchedulePage, "HH", NoItems, 280, 286, 31, 22, 16, 2},
    {Kind::Label, "StaticText19", SchedulePage, "at", NoItems, 257, 287, 17, 20, 72, 0},
    {Kind::PopupMenu, "edWedAction", SchedulePage, nullptr, ActionItems, 137, 287, 108, 20, 73, 0},
    {Kind::CheckBox, "cbWed", SchedulePage, "Wednesday", NoItems, 32, 287, 100, 20, 74, 0},
    {Kind::PopupMenu, "edThuAM", SchedulePage, nullptr, AmPmItems, 366, 319, 59, 20, 75, 0},
    {Kind::TextField, "edThuMin", SchedulePage, "MM", NoItems, 323, 319, 31, 22, 19, 2},
    {Kind::Label, "StaticText20", SchedulePage, ":", NoItems, 315, 319, 5, 20, 77, 0},
    {Kind::TextField, "edThuHour", SchedulePage, "HH", NoItems, 280, 319, 31, 22, 18, 2},
    {Kind::Label, "StaticText21", SchedulePage, "at", NoItems, 257, 320, 17, 20, 79, 0},
    {Kind::PopupMenu, "edThuAction", SchedulePage, nullptr, ActionItems, 137, 320, 108, 20, 80, 0},
    {Kind::CheckBox, "cbThu", SchedulePage, "Thursday", NoItems, 32, 320, 100, 20, 81, 0},
    {Kind::PopupMenu, "edFriAM", SchedulePage, nullptr, AmPmItems, 366, 352, 59, 20, 82, 0},
    {Kind::TextField, "edFriMin", SchedulePage, "MM", NoItems, 323, 352, 31, 22, 21, 2},
    {Kind::Label, "StaticText22", SchedulePage, ":", NoItems, 315, 352, 5, 20, 84, 0},
    {Kind::TextField, "edFriHour", SchedulePage, "HH", NoItems, 280, 352, 31, 22, 20, 2},
    {Kind::Label, "StaticText23", SchedulePage, "at", NoItems, 257, 353, 17, 20, 86, 0},
    {Kind::PopupMenu, "edFriAction", SchedulePage, nullptr, ActionItems, 137, 353, 108, 20, 87, 0},
    {Kind::CheckBox, "cbFri", SchedulePage, "Friday", NoItems, 32, 353, 100, 20, 88, 0},
    {Kind::TextField, "edOnMin", SchedulePage, "MM", NoItems, 503, 154, 31, 22, 9, 2},
    {Kind::PopupMenu, "edOnAM", SchedulePage, nullptr, AmPmItems, 546, 154, 59, 20, 89, 0},
    {Kind::CheckBox, "cbSat", SchedulePage, "Saturday", NoItems, 32, 386, 100, 20, 90, 0},
    {Kind::PopupMenu, "edSatAction", SchedulePage, nullptr, ActionItems, 137, 386, 108, 20, 91, 0},
    {Kind::Label, "StaticText25", SchedulePage, "at", NoItems, 257, 386, 17, 20, 92, 0},
    {Kind::TextField, "edSatHour", SchedulePage, "HH", NoItems, 280, 385, 31, 22, 22, 2},
    {Kind::Label, "StaticText24", SchedulePage, ":", NoItems, 315, 385, 5, 20, 94, 0},
    {Kind::TextField, "edSatMin", SchedulePage, "MM", NoItems, 323, 385, 31, 22, 23, 2},
    {Kind::PopupMenu, "edSatAM", SchedulePage, nullptr, AmPmItems, 366, 385, 59, 20, 96, 0},
    {Kind::PushButton, "btnCopy", SchedulePage, "Copy to others", NoItems, 437, 187, 103, 20, 97,
     0},
    {Kind::PushButton, "edSetDate", SchedulePage, "Date", NoItems, 471, 424, 65, 20, 98, 0},
    {Kind::Label, "stWelcome", OptionsPage,
     "You can access the menu for this application by clicking this icon\n"
     "in the menu bar area.",
     NoItems, 96, 59, 445, 34, 38, 0},
    {Kind::PushButton, "edSetTime", SchedulePage, "Time", NoItems, 546, 424, 65, 20, 99, 0},
    {Kind::CheckBox, "cbAskWhenManual", OptionsPage,
     "Show confirmation dialog when shutting down via menu", NoItems, 32, 335, 406, 20, 39, 0},
    {Kind::Canvas, "Canvas1", OptionsPage, nullptr, NoItems, 36, 52, 48, 48, 9, 0},
    {Kind::CheckBox, "cbBeepMore", OptionsPage, "Beep every 3 seconds", NoItems, 385, 207, 175, 20,
     34, 0},
    {Kind::PushButton, "btnPrefs", OptionsPage, "Energy Saver", NoItems, 288, 396, 113, 20, 42, 0},
    {Kind::Label, "StaticText28", OptionsPage, "View/alter the system's energy settings", NoItems,
     32, 396, 253, 20, 43, 0},
    {Kind::Canvas, "Canvas2", OptionsPage, nullptr, NoItems, 544, 59, 16, 16, 45, 0},
    {Kind::UpDownArrows, "UpDownArrows1", SchedulePage, nullptr, NoItems, 248, 425, 13, 23, 101, 0},
    {Kind::Label, "StaticText1", SchedulePage, "Change value of highlighted field", NoItems, 32,
     425, 213, 20, 102, 0},
    {Kind::Label, "StaticText2", SchedulePage, "Apply current date/time", NoItems, 311, 424, 157,
     20, 103, 0},
    {Kind::Timer, "Timer1", OnWindow, nullptr, NoItems, 0, 0, 0, 0, 0, 0},
    {Kind::PushButton, "btnApplyClose", OnWindow, "Apply", NoItems, 146, 478, 80, 20, 32, 0},
    {Kind::PushButton, "btnOK", OnWindow, "Apply && Close", NoItems, 20, 478, 114, 20, 34, 0},
};

QStringList itemsOf(Items items)
{
    switch (items) {
    case ActionItems:
        return {QStringLiteral("Shut down"), QStringLiteral("Restart"), QStringLiteral("Sleep"),
                QStringLiteral("Log off")};
    case AmPmItems:
        return {QStringLiteral("AM"), QStringLiteral("PM")};
    case MonthItems:
        return {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    case NoItems:
        break;
    }
    return {};
}

} // namespace

PrefsWindow::PrefsWindow()
    : fw::Window(Design{646, 518, Document, MainScreen, false, QStringLiteral("Preferences")})
{
    CreateControls();
}

void PrefsWindow::CreateControls()
{
    QTabWidget* panel = nullptr;
    fw::DesignPage* pages[3] = {nullptr, nullptr, nullptr};
    // Focus order: by tab index within each page, creation order breaking ties.
    QList<QPair<int, QWidget*>> focusOrder[3];

    for (const ControlDesign& d : kControls) {
        const QString name = QString::fromLatin1(d.name);
        const QString text = d.text ? QString::fromUtf8(d.text) : QString();
        QWidget* parent = d.page == OnWindow ? static_cast<QWidget*>(this) : pages[d.page];
        QWidget* widget = nullptr;

        switch (d.kind) {
        case Kind::Timer:
            // Created off; the first load starts it.
            addControl(new fw::Timer(this), name);
            continue;
        case Kind::PushButton: {
            auto* button = new QPushButton(text, parent);
            button->setAutoDefault(false);
            button->setDefault(false);
            widget = button;
            break;
        }
        case Kind::TabPanel: {
            panel = new QTabWidget(parent);
            pages[OptionsPage] = new fw::DesignPage(panel);
            pages[SchedulePage] = new fw::DesignPage(panel);
            panel->addTab(pages[OptionsPage], QStringLiteral("Options"));
            panel->addTab(pages[SchedulePage], QStringLiteral("Schedule"));
            panel->setCurrentIndex(0);
            widget = panel;
            break;
        }
        case Kind::CheckBox:
            widget = new QCheckBox(text, parent);
            break;
        case Kind::TextField: {
            auto* field = new QLineEdit(text, parent);
            if (d.digits > 0) {
                // Typing and pasting take digits only, up to the field's length; what the
                // program writes into the field is kept as it is.
                field->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(d.digits)), field));
            }
            widget = field;
            break;
        }
        case Kind::Label:
        case Kind::Canvas:
            widget = new QLabel(text, parent);
            break;
        case Kind::PopupMenu: {
            auto* popup = new QComboBox(parent);
            popup->addItems(itemsOf(d.items));
            popup->setCurrentIndex(0);
            // Command-W and Command-M belong to the window even while a pop-up has the focus.
            popup->installEventFilter(this);
            widget = popup;
            break;
        }
        case Kind::UpDownArrows:
            widget = new fw::UpDownArrows(parent);
            break;
        }

        addControl(widget, name);
        const QRect rect(d.left, d.top, d.width, d.height);
        if (d.page == OnWindow)
            widget->setGeometry(rect);
        else
            pages[d.page]->place(widget, rect);
        if (widget->focusPolicy() != Qt::NoFocus)
            focusOrder[d.page].append({d.tabIndex, widget});
    }

    // Values that differ from the shared design of their class.
    QFont small = btnCopy()->font();
    small.setPointSizeF(small.pointSizeF() * 11.0 / 13.0); // the design's 11 points on 13
    for (QPushButton* button : {btnCopy(), edSetDate(), edSetTime()})
        button->setFont(small);
    btnCopy()->setToolTip(QStringLiteral("Copy Sunday's values to the other week days below"));
    edSetDate()->setToolTip(QStringLiteral("Set the 'On' date to today's date"));
    edSetTime()->setToolTip(QStringLiteral("Set the times to today's time"));
    QFont bold = stWelcome()->font();
    bold.setBold(true);
    stWelcome()->setFont(bold);
    stWelcome()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (const QPixmap* picture = Pictures::menubar_colour())
        Canvas2()->setPixmap(*picture);

    for (auto& order : focusOrder)
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QWidget*> chain;
    // On the window: btnCancel (16), the panel (31) with its pages, btnApplyClose, btnOK.
    for (const auto& [index, widget] : std::as_const(focusOrder[OnWindow])) {
        chain.append(widget);
        if (widget == panel) {
            for (const auto& entry : std::as_const(focusOrder[OptionsPage]))
                chain.append(entry.second);
            for (const auto& entry : std::as_const(focusOrder[SchedulePage]))
                chain.append(entry.second);
        }
    }
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));

    // Event bindings.
    connect(btnCancel(), &QPushButton::clicked, this, [this] { btnCancel_Action(btnCancel()); });
    connect(TabPanel1(), &QTabWidget::currentChanged, this,
            [this] { TabPanel1_Change(TabPanel1()); });
    connect(cbBeep(), &QCheckBox::toggled, this, [this] { cbBeep_Action(cbBeep()); });
    connect(cbConfirm(), &QCheckBox::toggled, this, [this] { cbConfirm_Action(cbConfirm()); });
    connect(cbCancel(), &QCheckBox::toggled, this, [this] { cbCancel_Action(cbCancel()); });
    connect(cbPrevent(), &QCheckBox::toggled, this, [this] { cbPrevent_Action(cbPrevent()); });
    connect(cbEveryday(), &QCheckBox::toggled, this, [this] { cbEveryday_Action(cbEveryday()); });
    connect(cbWeekdays(), &QCheckBox::toggled, this, [this] { cbWeekdays_Action(cbWeekdays()); });
    connect(cbWeekends(), &QCheckBox::toggled, this, [this] { cbWeekends_Action(cbWeekends()); });
    connect(cbOn(), &QCheckBox::toggled, this, [this] { cbOn_Action(cbOn()); });
    connect(cbSun(), &QCheckBox::toggled, this, [this] { cbSun_Action(cbSun()); });
    connect(cbMon(), &QCheckBox::toggled, this, [this] { cbMon_Action(cbMon()); });
    connect(cbTue(), &QCheckBox::toggled, this, [this] { cbTue_Action(cbTue()); });
    connect(cbWed(), &QCheckBox::toggled, this, [this] { cbWed_Action(cbWed()); });
    connect(cbThu(), &QCheckBox::toggled, this, [this] { cbThu_Action(cbThu()); });
    connect(cbFri(), &QCheckBox::toggled, this, [this] { cbFri_Action(cbFri()); });
    connect(cbSat(), &QCheckBox::toggled, this, [this] { cbSat_Action(cbSat()); });
    connect(btnCopy(), &QPushButton::clicked, this, [this] { btnCopy_Action(btnCopy()); });
    connect(edSetDate(), &QPushButton::clicked, this, [this] { edSetDate_Action(edSetDate()); });
    connect(edSetTime(), &QPushButton::clicked, this, [this] { edSetTime_Action(edSetTime()); });
    connect(btnPrefs(), &QPushButton::clicked, this, [this] { btnPrefs_Action(btnPrefs()); });
    connect(UpDownArrows1(), &fw::UpDownArrows::up, this, &PrefsWindow::UpDownArrows1_Up);
    connect(UpDownArrows1(), &fw::UpDownArrows::down, this, &PrefsWindow::UpDownArrows1_Down);
    connect(Timer1(), &fw::Timer::action, this, &PrefsWindow::Timer1_Action);
    connect(btnApplyClose(), &QPushButton::clicked, this,
            [this] { btnApplyClose_Action(btnApplyClose()); });
    connect(btnOK(), &QPushButton::clicked, this, [this] { btnOK_Action(btnOK()); });
}

bool PrefsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::ControlModifier) &&
            (key->key() == Qt::Key_W || key->key() == Qt::Key_M)) {
            keyPressEvent(key);
            return true;
        }
    }
    return fw::Window::eventFilter(watched, event);
}
