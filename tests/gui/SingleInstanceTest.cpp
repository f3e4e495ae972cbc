// One running copy per user: the lock and the local socket in the runtime folder, and what a
// copy that was killed leaves behind.

#include "kit/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString lockPath() const { return folder.path() + QStringLiteral("/vellomar.lock"); }
    QString socketPath() const { return folder.path() + QStringLiteral("/vellomar.socket"); }

    // The lock file of a copy that has ended, as QLockFile writes it: id, name, host.
    void leaveLockOfEndedCopy() const
    {
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        ASSERT_TRUE(ended.waitForFinished(10000));
        const qint64 pid = ended.processId() ? ended.processId() : 999999;
        QFile lock(lockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + "\nVellomar\n" + QSysInfo::machineHostName().toUtf8() +
                   "\n");
    }

    // A socket file nobody listens on, as a killed copy leaves it.
    void leaveDeadSocket() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        qstrcpy(address.sun_path, path.constData());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(socketPath()));
    }

    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, ALaterStartKnocksAndTheFirstComesForward)
{
    auto first = std::make_unique<kit::SingleInstance>(folder.path());
    QSignalSpy requested(first.get(), &kit::SingleInstance::Requested);
    ASSERT_TRUE(first->Claim());
    EXPECT_TRUE(QFileInfo::exists(lockPath()));

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        kit::SingleInstance later(folder.path());
        EXPECT_FALSE(later.Claim());
        EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() == start; }, 10000));
    }

    // Once the first has ended, the next start runs.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    kit::SingleInstance next(folder.path());
    EXPECT_TRUE(next.Claim());
}

TEST_F(SingleInstanceTest, WhatAKilledCopyLeftDoesNotBlockTheNextStart)
{
    const struct
    {
        const char* name;
        bool lock;
        bool socket;
    } cases[] = {
        {"lock file", true, false},
        {"socket file", false, true},
        {"both", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(lockPath());
        QFile::remove(socketPath());
        if (c.lock)
            leaveLockOfEndedCopy();
        if (c.socket)
            leaveDeadSocket();

        kit::SingleInstance next(folder.path());
        QSignalSpy requested(&next, &kit::SingleInstance::Requested);
        ASSERT_TRUE(next.Claim());
        // It answers the start after it.
        kit::SingleInstance later(folder.path());
        EXPECT_FALSE(later.Claim());
        EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() == 1; }, 10000));
    }
}

// A relative XDG_RUNTIME_DIR would name another folder in every working folder; the base
// directory rules ignore it, so copies started in different folders find each other in the
// folder used without one (Qt's stand-in under the temporary folder, here this test's own).
TEST_F(SingleInstanceTest, ARelativeRuntimeFolderIsIgnored)
{
    const auto setEnv = [](const char* name, const char* value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    const auto restore = qScopeGuard([&, current = QDir::currentPath(), temp = qgetenv("TMPDIR"),
                                      runtime = qgetenv("XDG_RUNTIME_DIR"),
                                      hadTemp = qEnvironmentVariableIsSet("TMPDIR"),
                                      hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")] {
        QDir::setCurrent(current);
        setEnv("TMPDIR", hadTemp ? temp.constData() : nullptr);
        setEnv("XDG_RUNTIME_DIR", hadRuntime ? runtime.constData() : nullptr);
    });
    const QString temp = folder.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    qputenv("TMPDIR", QFile::encodeName(temp));

    const struct
    {
        const char* name;
        const char* firstRuntime; // nullptr: unset
    } cases[] = {
        {"both relative", "runtime"},
        {"the first without one", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Started in a working folder of its own, where the relative runtime folder exists,
        // private as a session makes it.
        const auto startIn = [&](const QString& name, const char* runtime) {
            const QString working = folder.path() + QLatin1Char('/') + c.name + name;
            const QString relative = working + QStringLiteral("/runtime");
            EXPECT_TRUE(QDir().mkpath(relative));
            EXPECT_TRUE(QFile::setPermissions(relative, QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ExeOwner));
            QDir::setCurrent(working);
            setEnv("XDG_RUNTIME_DIR", runtime);
            return std::make_unique<kit::SingleInstance>();
        };
        const auto first = startIn(QStringLiteral("/first"), c.firstRuntime);
        QSignalSpy requested(first.get(), &kit::SingleInstance::Requested);
        ASSERT_TRUE(first->Claim());
        EXPECT_TRUE(first->LockPath().startsWith(temp + QLatin1Char('/')))
            << qPrintable(first->LockPath());

        const auto later = startIn(QStringLiteral("/later"), "runtime");
        EXPECT_FALSE(later->Claim());
        EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() == 1; }, 10000));
        // The rest of the program, and the scripts it runs, still see the variable as given.
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), "runtime");
    }
}

TEST_F(SingleInstanceTest, AnUnusableFolderLetsTheProgramRun)
{
    // A plain file where the folder should be: no lock can be made there.
    const QString notAFolder = folder.path() + QStringLiteral("/file");
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    kit::SingleInstance copy(notAFolder);
    EXPECT_TRUE(copy.Claim());
}

} // namespace
