#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace kit {

// Keeps the program to one running copy per user. The first start holds a lock file in the
// user's runtime folder and listens on a local socket beside it; a later start finds the lock
// taken, knocks on the socket so that the running copy comes to the front, and ends. A lock or
// socket left behind by a copy that was killed does not count.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // folder: where the lock and the socket live; empty means the user's runtime folder.
    explicit SingleInstance(const QString& folder = QString());
    ~SingleInstance() override;

    // True when this is the copy to run: it now holds the lock and answers later starts (or
    // the folder is unusable, and the program runs unguarded). False when another copy runs;
    // it has been asked to come to the front.
    bool Claim();

    // $XDG_RUNTIME_DIR; when unset or relative, Qt's per-user stand-in under /tmp (created
    // private); empty when neither is safe to use.
    static QString RuntimeFolder();

    QString LockPath() const;
    QString SocketPath() const;

signals:
    // A later start knocked; the program's windows have been brought to the front.
    void Requested();

private:
    void listen();
    void onNewConnection();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server; // declared last: closed before the lock goes
};

} // namespace kit
