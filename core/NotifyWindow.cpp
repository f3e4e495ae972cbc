/*
 * Builds the modal message window from an "OK" button, a wrapping plain-text label and a 48 x 48
 * picture area, each at a fixed place in a 387 x 146 window; Return, a click on "OK" and a close
 * request all end in Close.
 */
#include "core/NotifyWindow.h"

#include <QLabel>
#include <QPushButton>

NotifyWindow::NotifyWindow(Frame frame) : Window({387, 146, frame, MainScreen})
{
    m_btnOk = addControl(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("btnOk"));
    m_btnOk->setGeometry(287, 106, 80, 20);
    // Return presses it; nothing else in the window takes the focus.
    m_btnOk->setDefault(true);
    m_btnOk->setAutoDefault(true);
    m_btnOk->setFocus();
    connect(m_btnOk, &QPushButton::clicked, this, &NotifyWindow::btnOk_Action);

    m_stMsg = addControl(new QLabel(QStringLiteral("Message"), this), QStringLiteral("stMsg"));
    m_stMsg->setGeometry(80, 14, 287, 80);
    m_stMsg->setWordWrap(true);
    m_stMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so any markup in a message shows exactly as typed.
    m_stMsg->setTextFormat(Qt::PlainText);

    m_canvas1 = addControl(new QLabel(this), QStringLiteral("Canvas1"));
    m_canvas1->setGeometry(20, 14, 48, 48);
    // The picture never takes the focus, which leaves "OK" as the one control that can.
    m_canvas1->setFocusPolicy(Qt::NoFocus);
}

void NotifyWindow::Event_Open()
{
    SetTitle(QStringLiteral("Vellomar"));
}

bool NotifyWindow::Event_KeyDown(const QString& key)
{
    // "OK" is the default button: Return presses it wherever the focus is.
    if (key == QLatin1String("\r") || key == QLatin1String("\n")) {
        fw::Push(m_btnOk);
        return true;
    }
    return false;
}

QAbstractButton* NotifyWindow::WayOut() const
{
    return m_btnOk;
}

void NotifyWindow::btnOk_Action()
{
    Close();
}
