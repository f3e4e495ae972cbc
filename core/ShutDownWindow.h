#pragma once

#include "framework/Date.h"
#include "framework/Window.h"

#include <optional>

class QLabel;
class QPushButton;
namespace fw {
class Timer;
}

// Asks before a power action: the message, an optional countdown that gives the go-ahead by
// itself, beeps, and an optional mouse watch that cancels. The answer is Globals::GoAhead;
// Globals::ShuttingDown is set while the window is up.
class ShutDownWindow : public fw::Window
{
    Q_OBJECT
public:
    QPushButton* btnOk() const { return m_btnOk; }
    QLabel* stMsg() const { return m_stMsg; }
    QLabel* Canvas1() const { return m_canvas1; }
    QLabel* StaticText1() const { return m_staticText1; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QLabel* stCountDown() const { return m_stCountDown; }
    fw::Timer* MouseTimer() const { return m_mouseTimer; }
    fw::Timer* LabelTimer() const { return m_labelTimer; }

    bool Prevent = false;
    bool CancelOnMouseMove = false;
    int X = -1;
    int Y = -1;
    std::optional<fw::Date> TargetTime;
    int ShutDownType = -1;
    bool BeepMore = false;

    // The remaining time as the countdown line writes it: "2 mins 5 secs", "1 hour 2 mins ".
    // Hours are counted in full, also past a day.
    static QString CountDownTime(qint64 seconds);

protected:
    void Event_Open() override;
    void Event_Close() override;
    // A close request cancels, as Cancel does, while Cancel is shown.
    QAbstractButton* WayOut() const override;

private:
    friend class fw::Window;
    ShutDownWindow();

    void btnOk_Action();
    void btnCancel_Action();
    void MouseTimer_Action();
    void LabelTimer_Action();

    QPushButton* m_btnOk = nullptr;
    QLabel* m_stMsg = nullptr;
    QLabel* m_canvas1 = nullptr;
    QLabel* m_staticText1 = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QLabel* m_stCountDown = nullptr;
    fw::Timer* m_mouseTimer = nullptr;
    fw::Timer* m_labelTimer = nullptr;
};
