#include "core/Globals.h"

#include "core/NotifyBoxWindow.h"
#include "core/NotifyWindow.h"
#include "core/Pictures.h"

#include <QLabel>
#include <QPixmap>

namespace Globals {

namespace {

// Fills the shared window of W and waits for "OK". A message that comes while one of the same
// kind is still up reuses that window.
template <class W> void showMessage(const QString& message)
{
    W& window = fw::Window::Instance<W>();
    const QPixmap* picture = Pictures::close_48();
    window.Canvas1()->setPixmap(picture ? *picture : QPixmap());
    window.stMsg()->setText(message);
    window.ShowModal();
}

} // namespace

void ErrorBox(const QString& message)
{
    showMessage<NotifyBoxWindow>(message);
}

void ErrorMsg(const QString& message)
{
    showMessage<NotifyWindow>(message);
}

} // namespace Globals
