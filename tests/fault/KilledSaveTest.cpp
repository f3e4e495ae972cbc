#include "core/SupPrefs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

// A save killed at any moment never leaves an empty, partial or unreadable settings file.
class KilledSaveTest : public SettingsTest
{
};

TEST_F(KilledSaveTest, SettingsFileSurvivesSigkillDuringAStreamOfSaves)
{
    const QString stress = QStringLiteral(VELLOMAR_TESTS_BINARY_DIR "/save_stress");
    SupPrefs::WriteFirstRunDefaults();
    QRandomGenerator rng(20261214);
    // The child marks each save in this file: a kill counts only when it came inside one.
    const QString marker = tempPath() + "/saving";
    int killedWhileSaving = 0;
    for (int round = 0; round < 60; ++round) {
        QProcess p;
        p.setProgram(stress);
        p.setArguments({tempPath() + "/bin/Vellomar", marker});
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(p.waitForReadyRead(60000)) << "the saves never began";
        QThread::usleep(rng.bounded(20000));
        p.kill();
        p.waitForFinished();
        QFile mark(marker);
        ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
        if (p.exitStatus() == QProcess::CrashExit && mark.read(1) == QByteArray(1, 1))
            ++killedWhileSaving;

        const QStringList lines = settingsLines();
        ASSERT_EQ(lines.size(), 48) << "round " << round;
        EXPECT_EQ(lines.first(), "FirstTime=True");
        for (const QString& line : lines) {
            ASSERT_EQ(line.count(u'='), 1) << line.toStdString();
            ASSERT_FALSE(line.endsWith(u'=')) << line.toStdString();
        }
        EXPECT_FALSE(SupPrefs::GetPref("SatTime").isEmpty());
        // A killed save leaves one stray temporary file at most; the next save replaces it.
        const QStringList files = QDir(settingsFolder()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_LE(files.size(), 2) << files.join(u' ').toStdString();
    }
    EXPECT_GT(killedWhileSaving, 0);
    SupPrefs::PutPref("Sat", "False");
    EXPECT_EQ(QDir(settingsFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Vellomar.prefs"});
}
