// The real program from a copied bundle whose scripts only record, on its own X server with a
// tray: the status menu, the confirmation window and the actions it lets through. Screenshots
// go to <build>/tests/screenshots for review.

#include "support/BundleCopy.h"
#include "support/XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kShots = QStringLiteral(VELLOMAR_TESTS_BINARY_DIR "/screenshots");

bool isErrorBox(const QRect& r)
{
    return r.size() == QSize(387, 146);
}

bool hasRedText(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80)
                return true;
        }
    return false;
}

class TrayE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(kShots);
        ASSERT_TRUE(bundle.isValid()) << bundle.error().toStdString();
    }

    // Opens the status menu with a click on the tray icon and picks the entry `downs` steps
    // from the top with the keyboard; returns the confirmation window.
    std::optional<XSession::WindowInfo> choose(XSession& x, int downs, const QString& shot = {})
    {
        const auto icon = x.waitForWindow(QStringLiteral("^Vellomar$"), isTrayIcon);
        if (!icon)
            return std::nullopt;
        x.click(icon->geometry.center());
        const auto menu = x.waitForWindow(QStringLiteral("^Vellomar$"), isStatusMenu);
        if (!menu)
            return std::nullopt;
        if (!shot.isEmpty()) {
            const QRect area = menu->geometry.united(icon->geometry).adjusted(-20, -4, 4, 20);
            EXPECT_TRUE(x.screenshot(kShots + u'/' + shot, area));
        }
        for (int i = 0; i < downs; ++i)
            x.key(QStringLiteral("Down"));
        x.key(QStringLiteral("Return"));
        return x.waitForWindow(QStringLiteral("^Warning!$"));
    }

    BundleCopy bundle;
};

TEST_F(TrayE2ETest, StatusMenuActionsWithConfirmation)
{
    XSession x;
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    // A long countdown, so the first confirmation shows its red line and is answered by hand.
    bundle.writeSettings("AskWhenManual=True\nConfirm=True\nBeep=False\nCancel=False\n"
                         "Prevent=False\nAutoClose=True\nAutoCloseMin=59\nAutoCloseSec=59\n"
                         "ShowPrefsOnStart=False\n");
    QProcess* app = x.start(bundle.executable(), {}, x.environment(bundle.configHome()));

    // Sleep: Down to "Preferences", then past the separator to the fourth action entry.
    auto confirm = choose(x, 4, QStringLiteral("tray-menu.png"));
    ASSERT_TRUE(confirm) << "no confirmation window";
    EXPECT_EQ(confirm->geometry.size(), QSize(383, 154));
    // Once the countdown line has been drawn, the picture is kept for review.
    const QString shot = kShots + QStringLiteral("/confirmation-window.png");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return x.screenshot(shot, confirm->geometry.adjusted(-10, -10, 10, 10)) &&
                   hasRedText(QImage(shot));
        },
        5000));
    const QPoint allow = confirm->geometry.topLeft() + QPoint(60, 124); // "Allow" or "Now"
    const QPoint cancel = confirm->geometry.topLeft() + QPoint(152, 124);
    x.click(allow);
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^Warning!$")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bundle.scriptsRun().isEmpty(); }, 5000));
    EXPECT_EQ(bundle.scriptsRun(), QStringList{"170"});
    // After a sleep the program stays in the tray.
    EXPECT_EQ(app->state(), QProcess::Running);

    // Shut down, cancelled: nothing runs.
    confirm = choose(x, 2);
    ASSERT_TRUE(confirm);
    x.click(cancel);
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^Warning!$")));
    EXPECT_EQ(bundle.scriptsRun(), QStringList{"170"});
    EXPECT_EQ(app->state(), QProcess::Running);

    // Restart, allowed: its script runs and the program ends.
    confirm = choose(x, 3);
    ASSERT_TRUE(confirm);
    x.click(allow);
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_EQ(bundle.scriptsRun(), (QStringList{"170", "169"}));
}

TEST_F(TrayE2ETest, WithoutATrayTheErrorBoxAfterAMinuteThenExit)
{
    XSession x(XSession::Options{false, {1024, 768}});
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    QElapsedTimer clock;
    clock.start();
    QProcess* app = x.start(bundle.executable(), {}, x.environment(bundle.configHome()));
    // A whole minute of waiting for a tray first.
    const auto box = x.waitForWindow(QStringLiteral("^Vellomar$"), isErrorBox, 150000);
    ASSERT_TRUE(box) << "no error box";
    EXPECT_GE(clock.elapsed(), 59000);
    ASSERT_TRUE(x.screenshot(kShots + QStringLiteral("/no-tray-error-box.png"),
                             box->geometry.adjusted(-10, -10, 10, 10)));
    // The first start wrote its settings before finding no tray.
    EXPECT_FALSE(bundle.readSettings().isEmpty());
    x.click(box->geometry.topLeft() + QPoint(327, 116)); // "OK"
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_TRUE(bundle.scriptsRun().isEmpty());
}

TEST_F(TrayE2ETest, ATrayThatComesUpLaterGetsTheIcon)
{
    XSession x(XSession::Options{false, {1024, 768}});
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    bundle.writeSettings("ShowPrefsOnStart=False\n");
    QProcess* app = x.start(bundle.executable(), {}, x.environment(bundle.configHome()));
    // The panel comes up a few seconds after the program, as at login.
    QTest::qWait(3000);
    ASSERT_TRUE(x.startTray()) << "trayer did not come up";
    EXPECT_TRUE(x.waitForWindow(QStringLiteral("^Vellomar$"), isTrayIcon, 30000))
        << "the icon did not dock";
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("^Vellomar$"), isErrorBox, 1000));
    EXPECT_EQ(app->state(), QProcess::Running);
}

// The tray icons of the program now up.
int trayIcons(const XSession& x)
{
    int n = 0;
    for (const XSession::WindowInfo& w : x.windows(QStringLiteral("^Vellomar$")))
        n += isTrayIcon(w.geometry) ? 1 : 0;
    return n;
}

TEST_F(TrayE2ETest, ASecondStartHandsOverToTheRunningCopyAndEnds)
{
    XSession x;
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    const QByteArray settings = "ShowPrefsOnStart=False\n";
    bundle.writeSettings(settings);
    const QProcessEnvironment env = x.environment(bundle.configHome());
    QProcess* first = x.start(bundle.executable(), {}, env);
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Vellomar$"), isTrayIcon, 30000));

    // Without a settings file a start would write the first-run defaults: this one must not.
    ASSERT_TRUE(QFile::remove(bundle.settingsFile()));
    QProcess* second = x.start(bundle.executable(), {}, env);
    ASSERT_TRUE(second->waitForFinished(30000)) << "the second copy keeps running";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(bundle.settingsFile()));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(trayIcons(x), 1);
}

TEST_F(TrayE2ETest, TwoStartsAtOnceLeaveOneCopy)
{
    XSession x;
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    bundle.writeSettings("ShowPrefsOnStart=False\n");
    const QProcessEnvironment env = x.environment(bundle.configHome());
    QProcess* a = x.start(bundle.executable(), {}, env);
    QProcess* b = x.start(bundle.executable(), {}, env);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning; },
        30000))
        << "both copies keep running";
    QProcess* ended = a->state() == QProcess::NotRunning ? a : b;
    QProcess* running = ended == a ? b : a;
    EXPECT_EQ(ended->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended->exitCode(), 0);
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Vellomar$"), isTrayIcon, 30000));
    EXPECT_EQ(running->state(), QProcess::Running);
    EXPECT_EQ(trayIcons(x), 1);
}

TEST_F(TrayE2ETest, AStartAfterAKilledCopyRuns)
{
    XSession x;
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    bundle.writeSettings("ShowPrefsOnStart=False\n");
    const QProcessEnvironment env = x.environment(bundle.configHome());
    QProcess* killed = x.start(bundle.executable(), {}, env);
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Vellomar$"), isTrayIcon, 30000));
    killed->kill(); // SIGKILL: nothing is cleaned up
    ASSERT_TRUE(killed->waitForFinished(10000));
    const QString lock = x.runtimeFolder() + QStringLiteral("/vellomar.lock");
    const QString socket = x.runtimeFolder() + QStringLiteral("/vellomar.socket");
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_TRUE(QFile::exists(socket));
    ASSERT_TRUE(x.waitForNoWindow(QStringLiteral("^Vellomar$"), isTrayIcon, 10000));

    QProcess* next = x.start(bundle.executable(), {}, env);
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Vellomar$"), isTrayIcon, 30000))
        << "the next start did not dock";
    EXPECT_EQ(next->state(), QProcess::Running);
    // It answers the start after it.
    QLocalSocket knock;
    knock.connectToServer(socket);
    EXPECT_TRUE(knock.waitForConnected(10000)) << knock.errorString().toStdString();
    QProcess* later = x.start(bundle.executable(), {}, env);
    ASSERT_TRUE(later->waitForFinished(30000));
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_EQ(next->state(), QProcess::Running);
    EXPECT_EQ(trayIcons(x), 1);
}

} // namespace
