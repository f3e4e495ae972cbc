// The private X session's own promises to the tests that use it.

#include "support/XSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Points this process's standard error at a file for as long as it lives, as ctest's log would
// catch it; what went there is read back afterwards.
class CapturedStandardError
{
public:
    CapturedStandardError()
    {
        if (!m_file.open())
            return;
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (m_saved >= 0)
            ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }

    bool isValid() const { return m_saved >= 0; }

    QByteArray text()
    {
        restore();
        QFile read(m_file.fileName());
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// A crash report or warning of the program under test must reach the test's log, not a buffer
// nobody reads.
TEST(XSessionTest, ProgramsStandardErrorReachesTheTestsOwn)
{
    XSession x(XSession::Options{false, {640, 480}});
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();

    const QByteArray marker =
        "standard error of child " + QByteArray::number(QCoreApplication::applicationPid());
    CapturedStandardError captured;
    ASSERT_TRUE(captured.isValid());
    QProcess* child = x.start(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QStringLiteral("echo \"$1\" >&2"),
                               QStringLiteral("sh"), QString::fromLatin1(marker)},
                              x.environment(x.runtimeFolder()));
    ASSERT_TRUE(child->waitForFinished(30000));
    EXPECT_EQ(child->exitCode(), 0);

    EXPECT_TRUE(captured.text().contains(marker));
    EXPECT_TRUE(child->readAllStandardError().isEmpty());
}

} // namespace
