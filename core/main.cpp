#include "core/App.h"
#include "core/MenuBar1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    App::SetUpDesktopIdentity();
    // The program lives in the tray; closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    int status = 0;
    {
        App app;
        app.SetMenuBar(&MenuBar1::Instance());
        status = app.Run();
    }
    MenuBar1::Release();
    return status;
}
