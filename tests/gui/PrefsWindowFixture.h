#pragma once

// A schedule window of its own for each test: its own settings folder, a recording platform,
// and a clock that stands still on Monday 2 March 2026, 09:30.

#include "core/Globals.h"
#include "core/NotifyWindow.h"
#include "core/SupPrefs.h"
#include "framework/Clock.h"
#include "schedule/PrefsWindow.h"
#include "support/FakePlatform.h"
#include "support/MockClock.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Also notes the clock's time at which each script ran.
class TimedPlatform : public FakePlatform
{
public:
    int RunScript(int number, const QStringList& parameters) override
    {
        scriptTimes.append(fw::Clock::currentDateTime());
        return FakePlatform::RunScript(number, parameters);
    }
    QList<QDateTime> scriptTimes;
};

class PrefsWindowFixture : public SettingsTest
{
protected:
    PrefsWindow& window() { return fw::Window::Instance<PrefsWindow>(); }

    // A settings file from tests/fixtures/schedule, with extra lines after it.
    void useFixture(const char* name, const QByteArray& extra = QByteArray())
    {
        QFile f(QStringLiteral(VELLOMAR_SOURCE_DIR "/tests/fixtures/schedule/") +
                QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        writeSettings(f.readAll() + extra);
    }

    static QString pref(const char* key) { return SupPrefs::GetPref(QString::fromLatin1(key)); }

    // While it lives, a wait still running after 30 s fails the test and every event loop ends,
    // so that the test fails instead of hanging.
    class WaitWatchdog
    {
    public:
        WaitWatchdog()
        {
            QObject::connect(&m_timer, &QTimer::timeout, [] {
                ADD_FAILURE() << "a wait did not end";
                QCoreApplication::exit(99);
            });
            m_timer.setSingleShot(true);
            m_timer.start(30000);
        }

    private:
        QTimer m_timer;
    };

    // Fails the test when a modal window comes up while it lives, and answers it.
    class NoModalExpected
    {
    public:
        NoModalExpected()
        {
            QObject::connect(&m_poll, &QTimer::timeout, [] {
                if (auto* message =
                        qobject_cast<NotifyWindow*>(QApplication::activeModalWidget())) {
                    ADD_FAILURE() << "unexpected message: "
                                  << message->stMsg()->text().toStdString();
                    message->btnOk()->click();
                }
            });
            m_poll.start(10);
        }

    private:
        QTimer m_poll;
    };

    TimedPlatform platform;
    MockClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 30))};
};
