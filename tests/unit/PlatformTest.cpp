/*
 * Builds a fake `Vellomar.app` bundle whose `Resources/Scripts` folder holds numbered shell
 * scripts, and points the executable into it. `RunScript` is then checked for its exit status, for
 * how arguments are passed, and for returning -1 when the script or bundle is missing. The scripts
 * append to a record file so each test can see what ran.
 */
#include "framework/Platform.h"
#include "framework/Application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The desktop platform runs the bundle's action scripts by number; here the scripts only record.
class PlatformScriptTest : public ::testing::Test
{
protected:
    // Uses the bundle layout under which `ResourcesFolder` resolves, so `Scripts` is found inside
    // `Resources`.
    void SetUp() override
    {
        scripts = dir.path() + "/Vellomar.app/Contents/Resources/Scripts";
        QDir().mkpath(scripts);
        QDir().mkpath(dir.path() + "/Vellomar.app/Contents/bin");
        fw::Application::SetExecutableFileForTesting(dir.path() +
                                                     "/Vellomar.app/Contents/bin/Vellomar");
    }
    void TearDown() override { fw::Application::SetExecutableFileForTesting(QString()); }

    void addScript(int number, const QByteArray& body)
    {
        // Number 170, for example, becomes `Scripts/170.sh`.
        QFile f(scripts + QStringLiteral("/%1.sh").arg(number));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
    }

    QByteArray record() const
    {
        // From a script, `$(dirname "$0")/../../../..` climbs `Scripts`, `Resources`, `Contents`
        // and `Vellomar.app` to reach this file at the temporary root.
        QFile f(dir.path() + "/record");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString scripts;
};

TEST_F(PlatformScriptTest, RunsTheScriptOfThatNumberAndWaitsForIt)
{
    addScript(
        170, "printf 'ran 170 with %s args\\n' \"$#\" >> \"$(dirname \"$0\")/../../../../record\"\n"
             "exit 3\n");
    // Script 171 is written only to show that the other number is not run.
    addScript(171, "echo ran 171 >> \"$(dirname \"$0\")/../../../../record\"\n");
    // Getting 3, the script's own exit code, shows `RunScript` waits for the script to finish.
    EXPECT_EQ(fw::Platform::instance().RunScript(170, {}), 3);
    EXPECT_EQ(record(), "ran 170 with 0 args\n");
}

TEST_F(PlatformScriptTest, ParametersArriveAsSeparateArgumentsUntouchedByAShell)
{
    addScript(168, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> "
                   "\"$(dirname \"$0\")/../../../../record\"\n");
    // The third argument holds shell syntax, and it arriving verbatim shows no shell re-parses the
    // arguments.
    EXPECT_EQ(fw::Platform::instance().RunScript(168, {"1", "two words", "$(touch x); `id`"}), 0);
    EXPECT_EQ(record(), "[1]\n[two words]\n[$(touch x); `id`]\n");
}

TEST_F(PlatformScriptTest, MissingScriptOrBundleReportsMinusOne)
{
    EXPECT_EQ(fw::Platform::instance().RunScript(169, {}), -1);
    // Once the executable lies outside any bundle, even an existing `169.sh` cannot be found.
    fw::Application::SetExecutableFileForTesting(dir.path() + "/elsewhere/Vellomar");
    addScript(169, "exit 0\n");
    EXPECT_EQ(fw::Platform::instance().RunScript(169, {}), -1);
}
