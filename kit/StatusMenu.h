#pragma once

#include <QString>

#include <memory>

class QMenu;

namespace kit {

class StatusMenuItem;

// The menu a click on the status item opens. Items are not owned: their owner keeps them alive
// for as long as the menu shows them.
class StatusMenu
{
public:
    explicit StatusMenu(const QString& title);
    ~StatusMenu();

    void addItem(StatusMenuItem* item);

    QMenu* menu() const { return m_menu.get(); }

private:
    std::unique_ptr<QMenu> m_menu;
};

} // namespace kit
