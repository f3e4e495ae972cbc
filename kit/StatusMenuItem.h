#pragma once

#include <QObject>
#include <QString>

class QAction;

namespace kit {

// One entry of the status menu: an item with a title, or a separator. Choosing an item raises
// Event_Action on the event loop; subclasses recognise the item by its title.
class StatusMenuItem : public QObject
{
    Q_OBJECT
public:
    StatusMenuItem();
    ~StatusMenuItem() override;

    // Makes this an item with the title and key equivalent; false when it already is one.
    bool CreateMenuItem(const QString& title, const QString& keyEquivalent);
    // Makes this a separator; false when it already is something.
    bool CreateSeparator();

    QString Title() const;
    void SetTitle(const QString& title);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // The menu action standing for the item, a child of the item; nullptr before Create*.
    QAction* action() const { return m_action; }

protected:
    virtual void Event_Action() {}

private:
    QAction* m_action = nullptr;
};

} // namespace kit
