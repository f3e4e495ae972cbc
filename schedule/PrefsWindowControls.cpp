#include "schedule/PrefsWindow.h"

#include "core/Pictures.h"
#include "core/PowerAction.h"
#include "framework/DesignPage.h"
#include "framework/TextFit.h"

#include <QKeyEvent>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

enum Page { OnWindow = 0, OptionsPage = 1, SchedulePage = 2 };

// Where a control stands: its page, its rectangle in the window's content area (also on a
// page) and its tab index.
struct Place
{
    Page page;
    int left, top, width, height;
    int tabIndex;
};

using BoxHandler = void (PrefsWindow::*)(QCheckBox*);
using ButtonHandler = void (PrefsWindow::*)(QPushButton*);

// An action pop-up's index is the action's number.
const QStringList kActionItems = {
    PowerActions::Title(PowerAction::ShutDown), PowerActions::Title(PowerAction::Restart),
    PowerActions::Title(PowerAction::Sleep), PowerActions::Title(PowerAction::LogOff)};
const QStringList kAmPmItems = {QStringLiteral("AM"), QStringLiteral("PM")};
const QStringList kMonthItems = {
    QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
    QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
    QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
    QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

struct BoxDesign
{
    const char* name;
    int left, top, width, height, tabIndex;
    BoxHandler handler;
    const char* caption;
};

// The first boxes of the "Options" page, in creation order.
const BoxDesign kOptionBoxes[] = {
    {"cbBeep", 56, 207, 324, 20, 21, &PrefsWindow::cbBeep_Action,
     "Play a beep when showing confirmation dialog"},
    {"cbConfirm", 32, 176, 435, 20, 20, &PrefsWindow::cbConfirm_Action,
     "Show confirmation dialog when shutting down via schedule"},
    {"cbShowPrefsOnStart", 32, 144, 299, 20, 27, nullptr,
     "Show this window when application starts"},
    {"cbAddToLogInItems", 32, 112, 299, 20, 26, nullptr,
     "Add this application to your log-in items"},
    {"cbAutoClose", 56, 239, 226, 20, 31, nullptr, "Automatically close dialog after"},
    {"cbCancel", 56, 271, 235, 20, 32, &PrefsWindow::cbCancel_Action,
     "Cancel dialog if mouse is moved"},
    {"cbPrevent", 56, 303, 332, 20, 33, &PrefsWindow::cbPrevent_Action,
     "Prevent cancellation of dialog (use with caution)"},
};

// The columns of a schedule row, and where each stands relative to the row's top. The box is as
// wide as the longest day's caption needs; any narrower cuts captions short in common fonts.
enum Column { Box, Action, At, Hour, Colon, Minute, AmPm };
const QRect kColumns[] = {{32, 0, 100, 20}, {137, 0, 108, 20}, {257, 0, 17, 20}, {280, -1, 31, 22},
                          {315, -1, 5, 20}, {323, -1, 31, 22}, {366, -1, 59, 20}};

// A schedule row in the common columns: every row but the one-date row.
struct RowDesign
{
    const char* word; // names the row's controls: cb + word, ed + word + Action, ...
    const char* caption;
    int top;
    int atLabel, colonLabel; // the numbers of its "StaticText" labels
    BoxHandler handler;
    int box, action, at, hour, colon, minute, amPm; // tab indices, by column
    bool colonOnTop = false; // its ":" stands at the row's top, not a pixel higher
};

enum Row { Everyday, Weekdays, Weekends, Sunday, Friday = Sunday + 5, Saturday };
const RowDesign kRows[] = {
    {"Everyday", "Every day", 56, 5, 4, &PrefsWindow::cbEveryday_Action, 0, 24, 30, 0, 23, 1, 4,
     true},
    {"Weekdays", "Weekdays", 89, 6, 7, &PrefsWindow::cbWeekdays_Action, 29, 28, 31, 2, 32, 3, 25},
    {"Weekends", "Weekends", 121, 9, 8, &PrefsWindow::cbWeekends_Action, 39, 38, 37, 4, 35, 5, 33},
    {"Sun", "Sunday", 188, 13, 12, &PrefsWindow::cbSun_Action, 53, 52, 51, 10, 49, 11, 47},
    {"Mon", "Monday", 221, 15, 14, &PrefsWindow::cbMon_Action, 60, 59, 58, 12, 56, 13, 54},
    {"Tue", "Tuesday", 254, 17, 16, &PrefsWindow::cbTue_Action, 67, 66, 65, 14, 63, 15, 61},
    {"Wed", "Wednesday", 287, 19, 18, &PrefsWindow::cbWed_Action, 74, 73, 72, 16, 70, 17, 68},
    {"Thu", "Thursday", 320, 21, 20, &PrefsWindow::cbThu_Action, 81, 80, 79, 18, 77, 19, 75},
    {"Fri", "Friday", 353, 23, 22, &PrefsWindow::cbFri_Action, 88, 87, 86, 20, 84, 21, 82},
    {"Sat", "Saturday", 386, 25, 24, &PrefsWindow::cbSat_Action, 90, 91, 92, 22, 94, 23, 96},
};

// The order in which a whole row is created: from its AM/PM pop-up leftwards to its box.
const Column kRowOrder[] = {AmPm, Minute, Colon, Hour, At, Action, Box};

} // namespace

// Creates the controls one after the other, each registered in the control walk (creation
// order is the walk's order, which the up/down arrows use), placed and bound to its handler;
// gathers the tab order as it goes.
class PrefsWindow::ControlMaker
{
public:
    explicit ControlMaker(PrefsWindow& window) : m_window(window) {}

    QPushButton* button(const QString& name, const QString& caption, const Place& place,
                        ButtonHandler handler = nullptr)
    {
        auto* button = new QPushButton(caption, parentOn(place.page));
        button->setAutoDefault(false);
        button->setDefault(false);
        add(button, name, place);
        if (handler)
            connect(button, &QPushButton::clicked, &m_window,
                    [w = &m_window, button, handler] { (w->*handler)(button); });
        return button;
    }

    QCheckBox* checkBox(const QString& name, const QString& caption, const Place& place,
                        BoxHandler handler = nullptr)
    {
        auto* box = add(new QCheckBox(caption, parentOn(place.page)), name, place);
        if (handler)
            connect(box, &QCheckBox::toggled, &m_window,
                    [w = &m_window, box, handler] { (w->*handler)(box); });
        return box;
    }

    // A field of digits only, up to `digits` of them, unless `digits` is 0.
    QLineEdit* field(const QString& name, const QString& text, const Place& place, int digits = 0)
    {
        auto* field = new QLineEdit(text, parentOn(place.page));
        if (digits > 0) {
            // Typing and pasting take digits only, up to the field's length; what the program
            // writes into the field is kept as it is.
            field->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), field));
        }
        return add(field, name, place);
    }

    // Labels and canvases; a canvas is a label holding a picture.
    QLabel* label(const QString& name, const QString& text, const Place& place)
    {
        return add(new QLabel(text, parentOn(place.page)), name, place);
    }

    QComboBox* popup(const QString& name, const QStringList& items, const Place& place)
    {
        auto* popup = new QComboBox(parentOn(place.page));
        popup->addItems(items);
        popup->setCurrentIndex(0);
        // Ctrl+W and Ctrl+M belong to the window even while a pop-up has the focus.
        popup->installEventFilter(&m_window);
        return add(popup, name, place);
    }

    QTabWidget* tabPanel(const QString& name, const Place& place)
    {
        m_panel = new QTabWidget(parentOn(place.page));
        m_pages[OptionsPage] = new fw::DesignPage(m_panel);
        m_pages[SchedulePage] = new fw::DesignPage(m_panel);
        m_panel->addTab(m_pages[OptionsPage], QStringLiteral("Options"));
        m_panel->addTab(m_pages[SchedulePage], QStringLiteral("Schedule"));
        m_panel->setCurrentIndex(0);
        add(m_panel, name, place);
        connect(m_panel, &QTabWidget::currentChanged, &m_window,
                [w = &m_window, panel = m_panel] { w->TabPanel1_Change(panel); });
        return m_panel;
    }

    void upDownArrows(const QString& name, const Place& place)
    {
        auto* arrows = add(new fw::UpDownArrows(parentOn(place.page)), name, place);
        connect(arrows, &fw::UpDownArrows::up, &m_window, &PrefsWindow::UpDownArrows1_Up);
        connect(arrows, &fw::UpDownArrows::down, &m_window, &PrefsWindow::UpDownArrows1_Down);
    }

    // Created off; the first load starts it.
    void timer(const QString& name)
    {
        auto* timer = m_window.addControl(new fw::Timer(&m_window), name);
        connect(timer, &fw::Timer::action, &m_window, &PrefsWindow::Timer1_Action);
    }

    // One control of a schedule row in the common columns.
    void rowPart(Row rowIndex, Column column)
    {
        const RowDesign& row = kRows[rowIndex];
        QRect rect = kColumns[column].translated(0, row.top);
        if (column == Colon && row.colonOnTop)
            rect.moveTop(row.top);
        const auto place = [&rect](int tabIndex) {
            return Place{SchedulePage, rect.x(), rect.y(), rect.width(), rect.height(), tabIndex};
        };
        const auto staticText = [](int number) {
            return QStringLiteral("StaticText") + QString::number(number);
        };
        const QString word = QString::fromLatin1(row.word);
        const QString ed = QStringLiteral("ed") + word;
        switch (column) {
        case Box:
            checkBox(QStringLiteral("cb") + word, QString::fromUtf8(row.caption), place(row.box),
                     row.handler);
            break;
        case Action:
            popup(ed + QStringLiteral("Action"), kActionItems, place(row.action));
            break;
        case At:
            label(staticText(row.atLabel), QStringLiteral("at"), place(row.at));
            break;
        case Hour:
            field(ed + QStringLiteral("Hour"), QStringLiteral("HH"), place(row.hour), 2);
            break;
        case Colon:
            label(staticText(row.colonLabel), QStringLiteral(":"), place(row.colon));
            break;
        case Minute:
            field(ed + QStringLiteral("Min"), QStringLiteral("MM"), place(row.minute), 2);
            break;
        case AmPm:
            popup(ed + QStringLiteral("AM"), kAmPmItems, place(row.amPm));
            break;
        }
    }

    // Focus order: by tab index within each page, creation order breaking ties; on the window
    // btnCancel (16), the panel (31) with its pages, btnApplyClose, btnOK.
    void setTabOrder()
    {
        for (auto& order : m_focusOrder)
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QWidget*> chain;
        for (const auto& [index, widget] : std::as_const(m_focusOrder[OnWindow])) {
            chain.append(widget);
            if (widget == m_panel) {
                for (const auto& entry : std::as_const(m_focusOrder[OptionsPage]))
                    chain.append(entry.second);
                for (const auto& entry : std::as_const(m_focusOrder[SchedulePage]))
                    chain.append(entry.second);
            }
        }
        for (int i = 1; i < chain.size(); ++i)
            QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    }

private:
    QWidget* parentOn(Page page) const
    {
        return page == OnWindow ? static_cast<QWidget*>(&m_window) : m_pages[page];
    }

    template <class T> T* add(T* widget, const QString& name, const Place& place)
    {
        m_window.addControl(widget, name);
        const QRect rect(place.left, place.top, place.width, place.height);
        if (place.page == OnWindow)
            widget->setGeometry(rect);
        else
            m_pages[place.page]->place(widget, rect);
        if (widget->focusPolicy() != Qt::NoFocus)
            m_focusOrder[place.page].append({place.tabIndex, widget});
        return widget;
    }

    PrefsWindow& m_window;
    QTabWidget* m_panel = nullptr;
    fw::DesignPage* m_pages[3] = {nullptr, nullptr, nullptr};
    QList<QPair<int, QWidget*>> m_focusOrder[3];
};

PrefsWindow::PrefsWindow()
    : fw::Window(Design{646, 518, Document, MainScreen, false, QStringLiteral("Preferences")})
{
    CreateControls();
}

void PrefsWindow::CreateControls()
{
    ControlMaker make(*this);
    make.button("btnCancel", "Close", {OnWindow, 546, 478, 80, 20, 16},
                &PrefsWindow::btnCancel_Action);
    make.tabPanel("TabPanel1", {OnWindow, 20, 10, 606, 453, 31});
    for (const BoxDesign& b : kOptionBoxes)
        make.checkBox(b.name, b.caption,
                      {OptionsPage, b.left, b.top, b.width, b.height, b.tabIndex}, b.handler);
    make.field("edAutoCloseMin", "", {OptionsPage, 288, 239, 27, 22, 34});
    make.field("edAutoCloseSec", "", {OptionsPage, 378, 238, 27, 22, 35});
    make.label("stAutoMins", "minutes", {OptionsPage, 320, 239, 53, 20, 36});
    make.label("stAutoSecs", "seconds", {OptionsPage, 411, 238, 62, 20, 37});

    // The every-day and weekdays rows, created interleaved.
    const std::pair<Row, Column> firstRows[] = {
        {Everyday, Box},  {Everyday, AmPm},   {Everyday, Minute}, {Everyday, Colon},
        {Everyday, Hour}, {Everyday, Action}, {Weekdays, AmPm},   {Weekdays, Minute},
        {Weekdays, Hour}, {Weekdays, Action}, {Weekdays, Box},    {Everyday, At},
        {Weekdays, At},   {Weekdays, Colon}};
    for (const auto& [row, column] : firstRows)
        make.rowPart(row, column);
    for (Column column : kRowOrder)
        make.rowPart(Weekends, column);

    // The one-date row, read from left to right: box, day, month, year, action, "at", hour,
    // ":", minute, AM/PM.
    make.label("StaticText10", ":", {SchedulePage, 495, 154, 5, 20, 41});
    make.field("edOnHour", "HH", {SchedulePage, 460, 153, 31, 22, 8}, 2);
    make.label("StaticText11", "at", {SchedulePage, 437, 154, 17, 20, 44});
    make.popup("edOnAction", kActionItems, {SchedulePage, 313, 153, 112, 20, 45});
    make.checkBox("cbOn", "On", {SchedulePage, 32, 154, 45, 20, 46}, &PrefsWindow::cbOn_Action);
    make.field("edOnYear", "YEAR", {SchedulePage, 257, 153, 44, 22, 7}, 4);
    make.popup("edOnMonth", kMonthItems, {SchedulePage, 126, 154, 119, 20, 1});
    make.field("edOnDay", "DD", {SchedulePage, 83, 154, 31, 22, 6}, 2);

    for (int row = Sunday; row <= Friday; ++row)
        for (Column column : kRowOrder)
            make.rowPart(Row(row), column);
    make.field("edOnMin", "MM", {SchedulePage, 503, 154, 31, 22, 9}, 2);
    make.popup("edOnAM", kAmPmItems, {SchedulePage, 546, 154, 59, 20, 89});
    // Saturday's row the other way: from its box rightwards.
    for (auto column = std::rbegin(kRowOrder); column != std::rend(kRowOrder); ++column)
        make.rowPart(Saturday, *column);

    // The rest of both pages, the scheduler timer and the buttons below the panel. The three
    // small buttons have a help tag. Their captions keep the window's size: the design's
    // smaller text would read below the desktop's font.
    const auto small = [](QPushButton* button, const char* tip) {
        button->setToolTip(QString::fromUtf8(tip));
    };
    small(make.button("btnCopy", "Copy to others", {SchedulePage, 437, 187, 103, 20, 97},
                      &PrefsWindow::btnCopy_Action),
          "Copy Sunday's values to the other week days below");
    small(make.button("edSetDate", "Date", {SchedulePage, 471, 424, 65, 20, 98},
                      &PrefsWindow::edSetDate_Action),
          "Set the 'On' date to today's date");
    QLabel* welcome = make.label("stWelcome",
                                 "You can access the menu for this application by clicking this "
                                 "icon\nin the menu bar area.",
                                 {OptionsPage, 96, 59, 445, 34, 38});
    QFont bold = welcome->font();
    bold.setBold(true);
    welcome->setFont(bold);
    welcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    small(make.button("edSetTime", "Time", {SchedulePage, 546, 424, 65, 20, 99},
                      &PrefsWindow::edSetTime_Action),
          "Set the times to today's time");
    make.checkBox("cbAskWhenManual", "Show confirmation dialog when shutting down via menu",
                  {OptionsPage, 32, 335, 406, 20, 39});
    make.label("Canvas1", QString(), {OptionsPage, 36, 52, 48, 48, 9});
    make.checkBox("cbBeepMore", "Beep every 3 seconds", {OptionsPage, 385, 207, 175, 20, 34});
    make.button("btnPrefs", "Energy Saver", {OptionsPage, 288, 396, 113, 20, 42},
                &PrefsWindow::btnPrefs_Action);
    make.label("StaticText28", "View/alter the system's energy settings",
               {OptionsPage, 32, 396, 253, 20, 43});
    QLabel* statusPicture = make.label("Canvas2", QString(), {OptionsPage, 544, 59, 16, 16, 45});
    if (const QPixmap* picture = Pictures::menubar_colour())
        statusPicture->setPixmap(*picture);
    // The picture is the "icon" the welcome text's first line ends with, whatever the font.
    fw::FollowLineEnd(*welcome, *statusPicture);
    make.upDownArrows("UpDownArrows1", {SchedulePage, 248, 425, 13, 23, 101});
    make.label("StaticText1", "Change value of highlighted field",
               {SchedulePage, 32, 425, 213, 20, 102});
    make.label("StaticText2", "Apply current date/time", {SchedulePage, 311, 424, 157, 20, 103});
    make.timer("Timer1");
    make.button("btnApplyClose", "Apply", {OnWindow, 146, 478, 80, 20, 32},
                &PrefsWindow::btnApplyClose_Action);
    make.button("btnOK", "Apply && Close", {OnWindow, 20, 478, 114, 20, 34},
                &PrefsWindow::btnOK_Action);
    make.setTabOrder();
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
