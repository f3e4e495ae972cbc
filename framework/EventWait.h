#pragma once

#include <QEventLoop>

namespace fw {

// A wait in a nested event loop: for a window's answer or for a script to end. Nested loops
// return newest first, so a wait begun later (a window opened from the tray meanwhile) would
// hold back every older one. Ending a wait therefore also hands control back from the newer
// waits above it; their windows stay up. A holding wait is never handed back: its caller needs
// its answer (the question before a power action), and the older wait returns after it, so the
// waits above the holding one are left to it as well.
class EventWait
{
public:
    enum Kind { Yielding, Holding };

    explicit EventWait(Kind kind, const QObject* owner = nullptr);
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // Runs the event loop until this wait ends, is handed back or the program quits.
    void Run();
    // Ends this wait and hands control back from the yielding waits above it, up to the first
    // holding one.
    void End();

    // Ends every wait of this owner.
    static void EndAll(const QObject* owner);

private:
    Kind m_kind;
    const QObject* m_owner; // compared by address only: it may be in its destructor
    QEventLoop m_loop;
    bool m_ended = false;
};

} // namespace fw
