// The real program from a copied bundle whose scripts only record, on its own X server with a
// tray: a scheduled entry fires its action once in its minute, and the schedule window opened
// from the tray saves what the user ticked. Screenshots go to <build>/tests/screenshots.

#include "support/BundleCopy.h"
#include "support/XSession.h"

#include <QDateTime>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kShots = QStringLiteral(VELLOMAR_TESTS_BINARY_DIR "/screenshots");

// Settings with every entry off, but for the keys given, which replace those values.
QByteArray settingsWith(const QList<QPair<QByteArray, QByteArray>>& changes)
{
    QList<QPair<QByteArray, QByteArray>> keys = {{"FirstTime", "False"},
                                                 {"ShowPrefsOnStart", "False"},
                                                 {"AddToLogInItems", "False"},
                                                 {"Confirm", "False"},
                                                 {"AskWhenManual", "False"},
                                                 {"Beep", "False"},
                                                 {"BeepMore", "False"},
                                                 {"AutoClose", "False"},
                                                 {"AutoCloseMin", "0"},
                                                 {"AutoCloseSec", "45"},
                                                 {"Prevent", "False"},
                                                 {"Cancel", "False"},
                                                 {"OnDay", "1"},
                                                 {"OnMonth", "1"},
                                                 {"OnYear", "2030"}};
    for (const char* word : {"Everyday", "Weekdays", "Weekends", "On", "Sun", "Mon", "Tue", "Wed",
                             "Thu", "Fri", "Sat"})
        keys << qMakePair(QByteArray(word), QByteArray("False"))
             << qMakePair(QByteArray(word) + "Action", QByteArray("2"))
             << qMakePair(QByteArray(word) + "Time", QByteArray("0900"));
    QByteArray s;
    for (auto& [key, value] : keys) {
        for (const auto& change : changes)
            if (change.first == key)
                value = change.second;
        s += key + '=' + value + '\n';
    }
    return s;
}

class ScheduleE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(kShots);
        ASSERT_TRUE(bundle.isValid()) << bundle.error().toStdString();
    }

    BundleCopy bundle;
};

// The start of the minute this moment falls in.
QDateTime minuteOf(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}

// The entry is due in the minute after the program is up: the scheduler counts the minute it
// started in as dealt with, and its first tick comes a minute after the start and realigns to the
// start of each following minute.
TEST_F(ScheduleE2ETest, AnEntryDueInTheNextMinuteRunsItsScriptOnce)
{
    XSession x;
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    bundle.writeSettings(settingsWith({}));
    QProcess* app = x.start(bundle.executable(), {}, x.environment(bundle.configHome()));
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Vellomar$"), isTrayIcon)) << "no tray icon";

    // The icon shows after the scheduler has started, however slowly the program came up, so a
    // minute after the icon's is one the scheduler has yet to look at. Its settings are read at
    // each tick; the few seconds of room let them land before that minute's first tick.
    const QDateTime ready = QDateTime::currentDateTime();
    const QDateTime due = minuteOf(ready.addSecs(5)).addSecs(60);
    bundle.writeSettings(settingsWith({{"Everyday", "True"},
                                       {"EverydayAction", "2"},
                                       {"EverydayTime", due.toString("HHmm").toLatin1()}}));

    const qint64 untilMinuteEnd = QDateTime::currentDateTime().msecsTo(due.addSecs(60 + 15));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !bundle.scriptsRun().isEmpty(); }, int(untilMinuteEnd)))
        << "the entry did not fire";
    EXPECT_EQ(QDateTime::currentDateTime().toString("HHmm"), due.toString("HHmm"));
    // The next tick falls at the start of the following minute; give it a few seconds more.
    const qint64 wait = QDateTime::currentDateTime().msecsTo(due.addSecs(64));
    QTest::qWait(int(qMax<qint64>(0, wait)));
    EXPECT_EQ(bundle.scriptsRun(), QStringList{"170"});
    EXPECT_EQ(app->state(), QProcess::Running); // a sleep leaves the program running
}

TEST_F(ScheduleE2ETest, PreferencesFromTheTrayTickAnEntryAndApplyAndClose)
{
    XSession x;
    ASSERT_TRUE(x.isValid()) << x.error().toStdString();
    bundle.writeSettings(settingsWith({{"MonTime", "0715"}, {"MonAction", "3"}}));
    x.start(bundle.executable(), {}, x.environment(bundle.configHome()));

    const auto icon = x.waitForWindow(QStringLiteral("^Vellomar$"), isTrayIcon);
    ASSERT_TRUE(icon) << "no tray icon";
    x.click(icon->geometry.center());
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Vellomar$"), isStatusMenu)) << "no status menu";
    x.key(QStringLiteral("Down")); // "Preferences"
    x.key(QStringLiteral("Return"));
    const auto shown = x.waitForWindow(QStringLiteral("^Vellomar$"), isScheduleWindow);
    ASSERT_TRUE(shown) << "no schedule window";
    // The content area is the bottom 646 x 518 of the window; a menu bar may stand above it.
    const QRect content(shown->geometry.left(), shown->geometry.bottom() - 517, 646, 518);
    auto at = [&](int left, int top) {
        return content.topLeft() + QPoint(left, top);
    };

    QTest::qWait(500); // let it draw
    EXPECT_TRUE(x.screenshot(kShots + QStringLiteral("/e2e-schedule-options.png"), content));
    x.click(at(130, 22)); // the "Schedule" tab
    QTest::qWait(500);
    EXPECT_TRUE(x.screenshot(kShots + QStringLiteral("/e2e-schedule-schedule.png"), content));
    x.click(at(40, 231)); // "Monday"
    QTest::qWait(200);
    x.click(at(77, 488)); // "Apply & Close"
    EXPECT_TRUE(x.waitForNoWindow(QStringLiteral("^Vellomar$"), isScheduleWindow));

    const QString saved = QString::fromUtf8(bundle.readSettings());
    EXPECT_TRUE(saved.contains(QStringLiteral("\nMon=True\n"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("\nMonTime=0715\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("\nMonAction=3\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("\nTue=False\n")));
    EXPECT_TRUE(bundle.scriptsRun().isEmpty());
}

} // namespace
