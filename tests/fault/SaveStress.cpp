// Saves the whole schedule window's worth of settings over and over until it is killed. The
// fault test kills it at random moments and checks what it leaves behind.
//
//   save_stress <executable the settings are named after> <marker file>
//
// The marker file's one byte is 1 while a save is under way and 0 between saves. It is mapped
// into memory, so it stays as it was at the moment of a kill.
#include "core/SupPrefs.h"
#include "framework/Application.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

volatile char* mapMarker(const char* path)
{
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, 1) != 0)
        return nullptr;
    void* p = ::mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return p == MAP_FAILED ? nullptr : static_cast<volatile char*>(p);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: save_stress <executable> <marker file>\n", stderr);
        return 2;
    }
    // The settings file is named after the executable this program stands in for.
    fw::Application::SetExecutableFileForTesting(QString::fromLocal8Bit(argv[1]));
    volatile char* saving = mapMarker(argv[2]);
    if (!saving) {
        std::perror(argv[2]);
        return 1;
    }
    if (SupPrefs::PrefFileName().isEmpty())
        SupPrefs::WriteFirstRunDefaults();
    QStringList keys;
    for (const char* word : SupPrefs::kEntryWords) {
        const QString x = QString::fromLatin1(word);
        keys << x << x + QStringLiteral("Action") << x + QStringLiteral("Time");
    }
    // Tells the test that saves are under way, so that its kill lands in one.
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (qint64 round = 0;; ++round) {
        for (const QString& key : keys) {
            const QString value = QString::number(round);
            *saving = 1;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            SupPrefs::PutPref(key, value);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            *saving = 0;
        }
    }
}
