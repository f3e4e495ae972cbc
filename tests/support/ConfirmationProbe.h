#pragma once

// Whether the dispatcher asks before an action: the question, if one comes, is answered with
// Cancel, so that nothing runs.

#include "core/Globals.h"
#include "core/PowerAction.h"
#include "core/ShutDownWindow.h"
#include "support/ModalDriver.h"

#include <QPushButton>

inline bool AsksBefore(PowerAction action, bool manual)
{
    bool asked = false;
    onNextModal([&](QWidget* w) {
        auto* confirmation = qobject_cast<ShutDownWindow*>(w);
        ASSERT_NE(confirmation, nullptr);
        asked = true;
        confirmation->btnCancel()->click();
    });
    Globals::HandlePower(action, manual);
    // Without a question the poller is still waiting; it must not answer a later window.
    dropPendingModalPollers();
    return asked;
}
