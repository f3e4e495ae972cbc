#pragma once

#include <QObject>
#include <QString>

namespace fw {

// The application object and the places the program finds itself in. The program derives its
// own application class from it; Run() raises its Open event once the event loop runs.
class Application : public QObject
{
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // The registered application object (the one most recently constructed).
    static Application* instance();

    // Raises Event_Open on the event loop, then runs the loop until Quit; the exit code.
    int Run();
    // Ends every running event loop, nested ones too, with this exit code.
    static void Quit(int code = 0);

    static int MajorVersion();
    static int MinorVersion();

    // The running executable, resolved through /proc/self/exe.
    static QString ExecutableFile();
    // Tests name the executable the program believes it is; empty restores the real one.
    static void SetExecutableFileForTesting(const QString& path);

    // <bundle>/Contents/Resources when the executable lies in <name>.app/Contents/bin and that
    // folder exists; empty otherwise.
    static QString ResourcesFolder();
    // The folder that holds the bundle, or the executable's folder outside a bundle.
    static QString ApplicationFolder();
    // The user's configuration folder ($XDG_CONFIG_HOME when it is an absolute path, else
    // ~/.config, the home folder coming from the passwd entry when HOME is unset).
    static QString PreferencesFolder();

protected:
    virtual void Event_Open() {}
};

} // namespace fw
