#pragma once

// Counts how often a file in a folder is written: renamed into place (an atomic replacement) or
// written directly and closed. Uses inotify, so it sees writes by every process.
//
//   FileReplacements watch(settingsFolder(), "Vellomar.prefs");
//   ...save...
//   EXPECT_EQ(watch.take(), 1);

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

class FileReplacements
{
public:
    FileReplacements(const QString& folder, const QByteArray& name) : m_name(name)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                              IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~FileReplacements()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    bool valid() const { return m_fd >= 0; }

    // The writes of the file since the last call; -1 when the folder cannot be watched.
    int take()
    {
        if (m_fd < 0)
            return -1;
        int count = 0;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && QByteArray(event->name) == m_name)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
};
