#pragma once

#include <QList>
#include <QStringList>

// The desktops the program knows, in one table: how XDG_CURRENT_DESKTOP names each, its own
// document viewers and its power settings tools.
namespace kit::Desktops {

struct Tool
{
    const char* program;
    const char* argument; // nullptr for none
};

struct Desktop
{
    QStringList names;         // as XDG_CURRENT_DESKTOP names it, letter case ignored
    QStringList viewers;       // desktop-file ids of its document viewers, best first
    QList<Tool> powerSettings; // its power settings tools, in the order they are tried
};

// Every known desktop, in the order their viewers and tools are tried when the current
// desktop has none of its own.
const QList<Desktop>& All();

// The known desktops among those XDG_CURRENT_DESKTOP names, in its order.
QList<Desktop> Current();

} // namespace kit::Desktops
