/*
 * Holds the registered application object and works out where the program lies. The executable
 * path is resolved once and can be overridden for tests. The bundle, resources and application
 * folders are all derived from that path.
 */
#include "framework/Application.h"

#include "framework/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace fw {

namespace {

// The most recently constructed application. A destructor clears it only while it still points at
// that object, so destroying an older one leaves a newer one registered.
Application* g_application = nullptr;
QString g_executableOverride;

// The bundle folder (<name>.app) when the executable lies in <name>.app/Contents/bin.
QString bundleFolder()
{
    const QFileInfo exe(Application::ExecutableFile());
    QDir dir = exe.absoluteDir(); // bin
    // Example: for /opt/X.app/Contents/bin/prog, dir starts at bin, goes up to Contents, then up
    // to X.app, and /opt/X.app is returned. Any other layout gives empty.
    if (!dir.cdUp() || dir.dirName() != QLatin1String("Contents"))
        return {};
    if (!dir.cdUp() || !dir.dirName().endsWith(QLatin1String(".app")))
        return {};
    return dir.absolutePath();
}

} // namespace

Application::Application()
{
    g_application = this;
}

Application::~Application()
{
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::instance()
{
    return g_application;
}

int Application::Run()
{
    // Queued with zero delay, so Event_Open runs only after exec() has started the loop.
    QTimer::singleShot(0, this, [this] { Event_Open(); });
    return QCoreApplication::exec();
}

void Application::Quit(int code)
{
    QCoreApplication::exit(code);
}

int Application::MajorVersion()
{
    return VELLOMAR_VERSION_MAJOR;
}

int Application::MinorVersion()
{
    return VELLOMAR_VERSION_MINOR;
}

QString Application::ExecutableFile()
{
    // The override is checked before the cached value, so a test can switch paths at any time.
    if (!g_executableOverride.isEmpty())
        return g_executableOverride;
    // Resolved once: the running program does not move, and a per-call lookup costs a
    // readlink for every folder of its path.
    static const QString resolved = [] {
        const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        // Falls back to Qt's path when /proc/self/exe cannot be resolved.
        return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
    }();
    return resolved;
}

void Application::SetExecutableFileForTesting(const QString& path)
{
    g_executableOverride = path;
}

QString Application::ResourcesFolder()
{
    const QString bundle = bundleFolder();
    if (bundle.isEmpty())
        return {};
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    return QFileInfo(resources).isDir() ? resources : QString();
}

QString Application::ApplicationFolder()
{
    const QString bundle = bundleFolder();
    if (!bundle.isEmpty())
        return QFileInfo(bundle).absolutePath();
    return QFileInfo(ExecutableFile()).absolutePath();
}

QString Application::PreferencesFolder()
{
    return ConfigFolder();
}

} // namespace fw
