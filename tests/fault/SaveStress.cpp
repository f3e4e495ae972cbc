// Saves the whole schedule window's worth of settings over and over until it is killed. The
// fault test kills it at random moments and checks what it leaves behind.
#include "core/SupPrefs.h"
#include "framework/Application.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The settings file is named after the executable this program stands in for.
    if (argc > 1)
        fw::Application::SetExecutableFileForTesting(QString::fromLocal8Bit(argv[1]));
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
        for (const QString& key : keys)
            SupPrefs::PutPref(key, QString::number(round));
    }
}
