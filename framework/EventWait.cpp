#include "framework/EventWait.h"

#include <QList>

namespace fw {

namespace {

// The waits in progress, oldest first.
QList<EventWait*>& waits()
{
    static QList<EventWait*> list;
    return list;
}

} // namespace

EventWait::EventWait(Kind kind, const QObject* owner) : m_kind(kind), m_owner(owner) {}

EventWait::~EventWait()
{
    waits().removeAll(this);
}

void EventWait::Run()
{
    if (m_ended)
        return;
    waits().append(this);
    m_loop.exec(QEventLoop::DialogExec);
    waits().removeAll(this);
}

void EventWait::End()
{
    m_ended = true;
    m_loop.quit();
    QList<EventWait*>& list = waits();
    const qsizetype at = list.indexOf(this);
    if (at < 0)
        return;
    // Ended, it is no longer listed: its owner may be gone before its loop returns, and an
    // object made later at the owner's address must not end it again.
    list.removeAt(at);
    // The hand-back stops at a holding wait: it returns before this one can, and the waits
    // above it are its own to hand back.
    for (qsizetype i = at; i < list.size() && list.at(i)->m_kind == Yielding; ++i)
        list.at(i)->m_loop.quit();
}

void EventWait::EndAll(const QObject* owner)
{
    const QList<EventWait*> list = waits();
    for (EventWait* wait : list)
        if (wait->m_owner == owner)
            wait->End();
}

} // namespace fw
