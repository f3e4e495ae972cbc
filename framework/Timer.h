#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace fw {

// A repeating timer on the event loop. It never fires before its period has passed since it
// was armed: the scheduler realigns it to the next minute and must not see one minute twice.
class Timer : public QObject
{
    Q_OBJECT
public:
    enum Mode { Off = 0, Multiple = 2 };

    explicit Timer(QObject* parent = nullptr);

    int Mode() const { return m_mode; }
    void SetMode(int mode); // 0 off, 2 repeating

    int Period() const { return m_period; } // milliseconds
    void SetPeriod(int ms);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    // Restarts the count from now with the current period.
    void Reset();

    bool isRunning() const { return m_mode != Off && m_enabled; }

signals:
    void action(fw::Timer* timer);

private:
    void arm(int ms);
    void onTimeout();

    QTimer m_timer;
    QElapsedTimer m_since;
    int m_mode = Off;
    int m_period = 0;
    bool m_enabled = true;
};

} // namespace fw
