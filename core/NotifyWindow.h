#pragma once

#include "framework/Window.h"

class QLabel;
class QPushButton;

// A modal message: the error picture, a wrapping message and "OK". Globals::ErrorMsg shows it;
// NotifyBoxWindow is the same window as a movable modal box.
class NotifyWindow : public fw::Window
{
    Q_OBJECT
public:
    QPushButton* btnOk() const { return m_btnOk; }
    QLabel* stMsg() const { return m_stMsg; }
    QLabel* Canvas1() const { return m_canvas1; }

protected:
    friend class fw::Window;
    NotifyWindow() : NotifyWindow(Sheet) {}
    explicit NotifyWindow(Frame frame);

    void Event_Open() override;
    bool Event_KeyDown(const QString& key) override;
    // A close request is answered as "OK".
    QAbstractButton* WayOut() const override;
    void btnOk_Action();

private:
    QPushButton* m_btnOk = nullptr;
    QLabel* m_stMsg = nullptr;
    QLabel* m_canvas1 = nullptr;
};
