/*
 * Asks for a power action and reports the answer through Globals: opening sets ShuttingDown and
 * clears GoAhead, and HandlePower reads them once ShowModal returns. "Allow" (or "Now") sets
 * GoAhead, Cancel clears both flags, and a pointer move closes the window with GoAhead still
 * false. Two timers drive it: one checks the pointer twice a second, the other counts down to an
 * automatic Allow once a second. The caller sets ShutDownType before showing the window, and the
 * countdown text reads it.
 */
#include "core/ShutDownWindow.h"

#include "core/Globals.h"
#include "core/Pictures.h"
#include "core/SupPrefs.h"
#include "framework/Platform.h"
#include "framework/Text.h"
#include "framework/Timer.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    // No key may answer the question: the window comes up over whatever the user is typing in.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

// Adds "s" for every count but 1, so 5 gives "5 mins".
QString plural(qint64 n, const char* unit)
{
    return fw::Str(n) + u' ' + QLatin1String(unit) + (n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

ShutDownWindow::ShutDownWindow() : Window({383, 154, GlobalFloating, MainScreen})
{
    m_btnOk = addControl(makeButton(this, QStringLiteral("Allow"), {20, 114, 80, 20}),
                         QStringLiteral("btnOk"));
    m_stMsg = addControl(makeLabel(this, QStringLiteral("Message"), {20, 46, 283, 20}),
                         QStringLiteral("stMsg"));
    m_canvas1 = addControl(new QLabel(this), QStringLiteral("Canvas1"));
    m_canvas1->setGeometry(315, 14, 48, 48);
    m_staticText1 = addControl(makeLabel(this, QStringLiteral("Untitled"), {20, 14, 283, 20}),
                               QStringLiteral("StaticText1"));
    QFont bold = m_staticText1->font();
    bold.setBold(true);
    m_staticText1->setFont(bold);
    m_btnCancel = addControl(makeButton(this, QStringLiteral("Cancel"), {112, 114, 80, 20}),
                             QStringLiteral("btnCancel"));
    m_stCountDown = addControl(makeLabel(this, QStringLiteral("Count down"), {20, 76, 343, 20}),
                               QStringLiteral("stCountDown"));
    // The countdown is red on any theme; the name and the message take the theme's text colour.
    m_stCountDown->setStyleSheet(QStringLiteral("color: #FF0000;"));

    m_mouseTimer = addControl(new fw::Timer(this), QStringLiteral("MouseTimer"));
    m_mouseTimer->SetPeriod(500);
    m_mouseTimer->SetMode(fw::Timer::Off);
    m_labelTimer = addControl(new fw::Timer(this), QStringLiteral("LabelTimer"));
    m_labelTimer->SetPeriod(1000);
    m_labelTimer->SetMode(fw::Timer::Off);

    connect(m_btnOk, &QPushButton::clicked, this, &ShutDownWindow::btnOk_Action);
    connect(m_btnCancel, &QPushButton::clicked, this, &ShutDownWindow::btnCancel_Action);
    connect(m_mouseTimer, &fw::Timer::action, this, &ShutDownWindow::MouseTimer_Action);
    connect(m_labelTimer, &fw::Timer::action, this, &ShutDownWindow::LabelTimer_Action);
}

void ShutDownWindow::Event_Open()
{
    const QPixmap* picture = Pictures::App48();
    m_canvas1->setPixmap(picture ? *picture : QPixmap());
    SetTitle(QStringLiteral("Warning!"));
    m_staticText1->setText(QStringLiteral("Vellomar"));

    // Set on each open, so HandlePower drops any request that comes while the window is up;
    // GoAhead starts false, so any way out but Allow means no.
    Globals::ShuttingDown = true;
    Globals::GoAhead = false;

    // Prevent also keeps a pointer move from cancelling, below.
    Prevent = SupPrefs::IsOn(QStringLiteral("Prevent"));

    BeepMore = false;
    // BeepMore counts only when Beep is on.
    if (SupPrefs::IsOn(QStringLiteral("Beep"))) {
        fw::Beep();
        BeepMore = SupPrefs::IsOn(QStringLiteral("BeepMore"));
    }

    m_mouseTimer->SetMode(fw::Timer::Off);
    CancelOnMouseMove = false;
    if (SupPrefs::IsOn(QStringLiteral("Cancel")) && !Prevent) {
        CancelOnMouseMove = true;
        // The pointer's place at opening is the mark MouseTimer_Action compares against.
        const QPoint mouse = fw::Platform::instance().MousePosition();
        X = mouse.x();
        Y = mouse.y();
        m_mouseTimer->SetMode(fw::Timer::Multiple);
    }

    m_labelTimer->SetMode(fw::Timer::Off);
    if (SupPrefs::IsOn(QStringLiteral("AutoClose"))) {
        // Example: AutoCloseMin 2 and AutoCloseSec 30 put TargetTime 150 seconds after now.
        const qint64 m =
            SupPrefs::AutoCloseMinutes(SupPrefs::GetPref(QStringLiteral("AutoCloseMin")));
        const qint64 s =
            SupPrefs::AutoCloseSeconds(SupPrefs::GetPref(QStringLiteral("AutoCloseSec")));
        fw::Date target;
        target.SetTotalSeconds(target.TotalSeconds() + double(s + 60 * m));
        TargetTime = target;
        m_labelTimer->SetEnabled(true);
        m_labelTimer->SetMode(fw::Timer::Multiple);
        // With a countdown running, the button starts the action ahead of time, hence "Now".
        m_btnOk->setText(QStringLiteral("Now"));
    }
}

void ShutDownWindow::Event_Close()
{
    // Stopping both timers keeps a late tick from pushing the button or closing again once the
    // window is gone.
    m_mouseTimer->SetMode(fw::Timer::Off);
    m_labelTimer->SetMode(fw::Timer::Off);
}

QAbstractButton* ShutDownWindow::WayOut() const
{
    return m_btnCancel;
}

void ShutDownWindow::btnOk_Action()
{
    Globals::GoAhead = true;
    Close();
}

void ShutDownWindow::btnCancel_Action()
{
    Globals::GoAhead = false;
    Globals::ShuttingDown = false;
    Close();
}

void ShutDownWindow::MouseTimer_Action()
{
    if (!CancelOnMouseMove)
        return;
    // Only where the pointer is now counts, not how it got there.
    const QPoint mouse = fw::Platform::instance().MousePosition();
    // A move of a single pixel closes the window, and GoAhead stays false as set at opening.
    if (mouse.x() != X || mouse.y() != Y)
        Close();
}

// Example: 3725 seconds gives h 1, m 2, s 5 and reads "1 hour 2 mins " with a trailing space;
// seconds show only under an hour, and zero parts are left out, so 0 gives an empty string.
QString ShutDownWindow::CountDownTime(qint64 seconds)
{
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    QString text;
    if (h > 0)
        text += plural(h, "hour") + u' ';
    if (m > 0)
        text += plural(m, "min") + u' ';
    if (s > 0 && h == 0)
        text += plural(s, "sec");
    return text;
}

void ShutDownWindow::LabelTimer_Action()
{
    // Taken from the clock each time, so a late or missed tick still shows the right value.
    const qint64 r =
        TargetTime ? qint64(TargetTime->TotalSeconds() - fw::Date().TotalSeconds()) : 0;
    // Time is up, or no target was set: the button is pushed as if clicked, which sets GoAhead and
    // closes.
    if (r <= 0) {
        fw::Push(m_btnOk);
        return;
    }
    // With BeepMore, a beep every third second, for example at 9, 6 and 3 seconds left.
    if (BeepMore && r % 3 == 0)
        fw::Beep();
    // Example: restart with 65 seconds left reads "Automatic restart in 1 min 5 secs".
    m_stCountDown->setText(QStringLiteral("Automatic ") +
                           fw::Lowercase(Globals::GetShutDownStr(ShutDownType)) +
                           QStringLiteral(" in ") + CountDownTime(r));
}
