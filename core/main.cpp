#include "core/SupPrefs.h"
#include "framework/Application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (SupPrefs::PrefFileName().isEmpty())
        SupPrefs::WriteFirstRunDefaults();
    fw::Application app;
    return app.Run();
}
