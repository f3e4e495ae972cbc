#pragma once

#include "schedule/PrefsWindow.h"

// The controls of one schedule entry, found by the entry's word (Everyday ... Sat): the box,
// the action pop-up, the hour and minute fields and the AM/PM pop-up.
struct EntryRow
{
    EntryRow(const PrefsWindow& window, const QString& word)
        : box(window.control<QCheckBox>(QStringLiteral("cb") + word)),
          action(window.control<QComboBox>(QStringLiteral("ed") + word + QStringLiteral("Action"))),
          hour(window.control<QLineEdit>(QStringLiteral("ed") + word + QStringLiteral("Hour"))),
          minute(window.control<QLineEdit>(QStringLiteral("ed") + word + QStringLiteral("Min"))),
          ampm(window.control<QComboBox>(QStringLiteral("ed") + word + QStringLiteral("AM")))
    {}

    QCheckBox* box;
    QComboBox* action;
    QLineEdit* hour;
    QLineEdit* minute;
    QComboBox* ampm;
};
