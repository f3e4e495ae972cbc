#include "core/App.h"
#include "core/MenuBar1.h"
#include "framework/SafeFiles.h"
#include "kit/DisplayBackend.h"
#include "kit/SingleInstance.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before the first file is written (the lock file): a small file size limit must fail
    // writes, not end the program.
    fw::CatchFileSizeSignal();
    kit::DisplayBackend::Choose();
    QApplication qapp(argc, argv);
    // The program lives in the tray; closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // A second start hands over to the running copy before anything reads the settings.
    kit::SingleInstance single;
    if (!single.Claim())
        return 0;
    App::SetUpDesktopIdentity();
    int status = 0;
    {
        App app;
        app.SetMenuBar(&MenuBar1::Instance());
        status = app.Run();
    }
    MenuBar1::Release();
    return status;
}
