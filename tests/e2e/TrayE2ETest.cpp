// The real program from a copied bundle whose scripts only record, on its own X server with a
// tray: the status menu, the confirmation window and the actions it lets through. Screenshots
// go to <build>/tests/screenshots for review.

#include "support/BundleCopy.h"
#include "support/XSession.h"

#include <QDir>
#include <QImage>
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

TEST_F(TrayE2ETest, WithoutATrayTheErrorBoxThenExit)
{
    XSession x(XSession::Options{false, {1024, 768}});
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    QProcess* app = x.start(bundle.executable(), {}, x.environment(bundle.configHome()));
    const auto box = x.waitForWindow(QStringLiteral("^Vellomar$"), isErrorBox);
    ASSERT_TRUE(box) << "no error box";
    ASSERT_TRUE(x.screenshot(kShots + QStringLiteral("/no-tray-error-box.png"),
                             box->geometry.adjusted(-10, -10, 10, 10)));
    // The first start wrote its settings before finding no tray.
    EXPECT_FALSE(bundle.readSettings().isEmpty());
    x.click(box->geometry.topLeft() + QPoint(327, 116)); // "OK"
    ASSERT_TRUE(app->waitForFinished(10000));
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_TRUE(bundle.scriptsRun().isEmpty());
}

} // namespace
