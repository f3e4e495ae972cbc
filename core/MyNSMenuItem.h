#pragma once

#include "kit/StatusMenuItem.h"

#include <QStringList>

// An item of the status menu; it is recognised by its title when chosen.
class MyNSMenuItem : public kit::StatusMenuItem
{
    Q_OBJECT
public:
    // The status menu in order; an empty title stands for a separator.
    static const QStringList kStatusMenu;

    void Event_Action() override;
};
