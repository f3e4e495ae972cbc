#include "kit/StatusMenuItem.h"

#include <QAction>
#include <QKeySequence>

namespace kit {

StatusMenuItem::StatusMenuItem() = default;

StatusMenuItem::~StatusMenuItem() = default;

bool StatusMenuItem::CreateMenuItem(const QString& title, const QString& keyEquivalent)
{
    if (m_action)
        return false;
    m_action = new QAction(title, this);
    // Titles are shown as they are: "&" is not a mnemonic marker here.
    m_action->setText(QString(title).replace(u'&', QStringLiteral("&&")));
    if (!keyEquivalent.isEmpty())
        m_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + keyEquivalent));
    // Queued, as a menu choice is an event of its own once the menu has closed.
    connect(
        m_action, &QAction::triggered, this, [this] { Event_Action(); }, Qt::QueuedConnection);
    return true;
}

bool StatusMenuItem::CreateSeparator()
{
    if (m_action)
        return false;
    m_action = new QAction(this);
    m_action->setSeparator(true);
    return true;
}

QString StatusMenuItem::Title() const
{
    return m_action ? QString(m_action->text()).replace(QStringLiteral("&&"), QStringLiteral("&"))
                    : QString();
}

void StatusMenuItem::SetTitle(const QString& title)
{
    if (m_action)
        m_action->setText(QString(title).replace(u'&', QStringLiteral("&&")));
}

bool StatusMenuItem::Enabled() const
{
    return m_action && m_action->isEnabled();
}

void StatusMenuItem::SetEnabled(bool enabled)
{
    if (m_action)
        m_action->setEnabled(enabled);
}

} // namespace kit
