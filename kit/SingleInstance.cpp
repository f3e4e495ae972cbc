#include "kit/SingleInstance.h"

#include "kit/BringAppToFront.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace kit {

namespace {

// How long a later start keeps trying to reach a running copy that holds the lock: it may be
// just between taking the lock and listening.
constexpr int kReachMs = 5000;

} // namespace

SingleInstance::SingleInstance(const QString& folder)
    : m_folder(folder.isEmpty() ? RuntimeFolder() : folder)
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::RuntimeFolder()
{
    // The base directory rules ignore a relative XDG_RUNTIME_DIR, but Qt takes it from the
    // working folder: copies started in two folders would not find each other. Qt is asked as
    // if it were unset, for its stand-in; the program and its scripts still get it as given.
    const QByteArray given = qgetenv("XDG_RUNTIME_DIR");
    if (given.isEmpty() || QDir::isAbsolutePath(QFile::decodeName(given)))
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qunsetenv("XDG_RUNTIME_DIR");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qputenv("XDG_RUNTIME_DIR", given);
    return folder;
}

QString SingleInstance::LockPath() const
{
    return m_folder + QStringLiteral("/vellomar.lock");
}

QString SingleInstance::SocketPath() const
{
    return m_folder + QStringLiteral("/vellomar.socket");
}

bool SingleInstance::Claim()
{
    if (m_server || m_lock)
        return true;
    if (m_folder.isEmpty()) {
        qWarning("No private runtime folder: another running copy cannot be detected.");
        return true;
    }
    // The lock lives as long as the program. Qt also takes it as an flock(), which the kernel
    // drops when a copy dies; a lock file nobody holds that way (its process gone, or a
    // recycled process id) is stale and is taken over.
    m_lock = std::make_unique<QLockFile>(LockPath());
    const QDeadlineTimer deadline(kReachMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return true;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            qWarning("Cannot create %s: another running copy cannot be detected.",
                     qPrintable(LockPath()));
            m_lock.reset();
            return true;
        }
        // A live copy holds the lock: a connection is the request to come to the front.
        QLocalSocket knock;
        knock.connectToServer(SocketPath());
        if (knock.waitForConnected(1000)) {
            knock.disconnectFromServer();
            return false;
        }
        // It holds the lock but does not answer (yet): it runs, so this start still ends.
        if (deadline.hasExpired()) {
            m_lock.reset();
            return false;
        }
        QThread::msleep(100);
    }
}

void SingleInstance::listen()
{
    // A socket file left by a killed copy would make listen() fail; only the lock's holder
    // gets here, so nothing live is removed.
    QLocalServer::removeServer(SocketPath());
    m_server = std::make_unique<QLocalServer>();
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server->listen(SocketPath()))
        qWarning("Cannot listen on %s: %s", qPrintable(SocketPath()),
                 qPrintable(m_server->errorString()));
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        peer->disconnectFromServer();
        peer->deleteLater();
    }
    BringAppToFront();
    emit Requested();
}

} // namespace kit
