#pragma once

#include "core/SupPrefs.h"

#include <QStringList>

// The keys the schedule window's save writes, in its order: every key but FirstTime.
inline QStringList SavedKeys()
{
    QStringList keys = {"ShowPrefsOnStart", "Confirm",     "Beep",   "BeepMore",
                        "AutoClose",        "Prevent",     "Cancel", "AskWhenManual",
                        "AutoCloseMin",     "AutoCloseSec"};
    for (const char* word : SupPrefs::kEntryWords) {
        const QString x = QString::fromLatin1(word);
        keys << x << x + "Action" << x + "Time";
        if (x == "On")
            keys << "OnDay"
                 << "OnMonth"
                 << "OnYear";
    }
    keys << "AddToLogInItems";
    return keys;
}
