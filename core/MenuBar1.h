#pragma once

#include <QMenuBar>
#include <QPointer>

// The program's menu bar: File with Quit, Edit with the editing commands. Its shortcuts work
// in every window of the program; the schedule window shows the bar itself where the desktop
// has no global menu bar.
class MenuBar1 : public QMenuBar
{
    Q_OBJECT
public:
    // The shared menu bar, built on first use.
    static MenuBar1& Instance();
    // Frees the shared menu bar (at the program's end, before the application object goes).
    static void Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuBar1();
    void Untitled0();
    void Untitled1();

    QAction* append(QMenu* menu, const char* name, const QString& text, const QString& shortcut);
    void updateEditItems();
    void editCommand(const char* slot);

    static QPointer<MenuBar1> s_instance;
};
