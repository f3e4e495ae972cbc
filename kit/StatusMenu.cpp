/*
 * Owns the QMenu and adds each item's existing action to it; items without an action are skipped.
 */
#include "kit/StatusMenu.h"

#include "kit/StatusMenuItem.h"

#include <QMenu>

namespace kit {

StatusMenu::StatusMenu(const QString& title) : m_menu(std::make_unique<QMenu>())
{
    m_menu->setTitle(title);
}

StatusMenu::~StatusMenu() = default;

void StatusMenu::addItem(StatusMenuItem* item)
{
    if (item && item->action())
        m_menu->addAction(item->action());
}

} // namespace kit
