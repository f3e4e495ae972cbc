// The floor for the start-up benchmark: a bare Qt 6 program with one tray icon and one menu of
// the same entries as Vellomar's status menu, and nothing else. Its tray window carries the
// application's name, as Vellomar's does, so the benchmark finds it the same way.
//
//   bare_tray [application-name=BareTray]

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                              : QStringLiteral("BareTray"));

    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0x60, 0xc0));
        p.drawEllipse(QRectF(0, 0, 16, 16));
    }

    QMenu menu;
    for (const char* title : {"Preferences", "", "Shut down", "Restart", "Sleep", "Log off", "",
                              "Help", "Website", "About", "Quit"}) {
        if (*title)
            menu.addAction(QString::fromLatin1(title));
        else
            menu.addSeparator();
    }
    QObject::connect(menu.actions().constLast(), &QAction::triggered, &app, &QApplication::quit);

    QSystemTrayIcon tray{QIcon(picture)};
    tray.setContextMenu(&menu);
    tray.show();
    return QApplication::exec();
}
