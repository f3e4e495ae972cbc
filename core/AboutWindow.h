#pragma once

#include "framework/Window.h"

class QLabel;
class QPushButton;

// The about box: name, version, copyright, the maker's e-mail and web links and the
// application picture. Reached through fw::Window::Instance<AboutWindow>(); every showing is a
// new window, since "OK" and the close box close it.
class AboutWindow : public fw::Window
{
    Q_OBJECT
public:
    QLabel* stProgramName() const;
    QLabel* stVersion() const;
    QLabel* stCopyright() const;
    QLabel* stEmail() const;
    QLabel* stURL() const;
    QLabel* Canvas1() const;
    QPushButton* btnOk() const;

    // The copyright line the window shows.
    static QString CopyrightLine();

protected:
    friend class fw::Window;
    AboutWindow();

    void Event_Open() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    // The links in the theme's link colour, made readable on the window's background.
    void colourLinks();

    bool stEmail_MouseDown(QLabel* label, int x, int y);
    void stEmail_MouseEnter(QLabel* label);
    void stEmail_MouseExit(QLabel* label);
    bool stURL_MouseDown(QLabel* label, int x, int y);
    void stURL_MouseEnter(QLabel* label);
    void stURL_MouseExit(QLabel* label);
    void btnOk_Action();
};
