#include "core/NotifyBoxWindow.h"

// Everything but the frame kind is NotifyWindow's; this file keeps the class's moc output.
