#include "framework/Timer.h"

namespace fw {

Timer::Timer(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::onTimeout);
}

void Timer::SetMode(int mode)
{
    m_mode = mode == Multiple ? Multiple : Off;
    Reset();
}

void Timer::SetPeriod(int ms)
{
    m_period = ms;
    if (isRunning())
        Reset();
}

void Timer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    Reset();
}

void Timer::Reset()
{
    if (isRunning())
        arm(m_period);
    else
        m_timer.stop();
}

void Timer::arm(int ms)
{
    m_since.start();
    m_timer.start(qMax(ms, 1));
}

void Timer::onTimeout()
{
    if (!isRunning())
        return;
    // Event loops may deliver a timeout a little early; wait out the rest.
    const qint64 left = qint64(qMax(m_period, 1)) - m_since.elapsed();
    if (left > 0) {
        m_timer.start(int(left));
        return;
    }
    // Re-arm before the handler runs: it may sit in a modal loop for minutes, and the timer
    // keeps ticking meanwhile.
    arm(m_period);
    emit action(this);
}

} // namespace fw
