/*
 * Wraps a QSystemTrayIcon that exists only after CreateMenu, while the title, image and menu
 * setters record their values and forward them to the tray once it exists. CreateMenu applies the
 * stored image but not the title or menu, so those set before it reach the tray only when set
 * again. MaskedImage is a separate helper that needs no tray.
 */
#include "kit/StatusItem.h"

#include "framework/Platform.h"
#include "kit/StatusMenu.h"

#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace kit {

StatusItem::StatusItem() = default;

StatusItem::~StatusItem() = default;

bool StatusItem::CreateMenu()
{
    // Repeat calls keep the existing tray icon.
    if (m_tray)
        return true;
    if (!fw::Platform::instance().StatusItemAvailable())
        return false;
    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setIcon(m_image);
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onActivated(int(reason)); });
    // Without a picture the tray would show nothing to click; the icon comes with SetImage.
    if (!m_image.isNull())
        m_tray->show();
    return true;
}

void StatusItem::SetTitle(const QString& title)
{
    m_title = title;
    if (m_tray)
        m_tray->setToolTip(title);
}

void StatusItem::SetImage(const QIcon& image)
{
    m_image = image;
    if (!m_tray)
        return;
    m_tray->setIcon(image);
    if (!image.isNull())
        m_tray->show();
}

void StatusItem::SetMenu(StatusMenu* menu)
{
    m_menu = menu;
    if (m_tray)
        m_tray->setContextMenu(menu ? menu->menu() : nullptr);
}

void StatusItem::onActivated(int reason)
{
    // The right button opens the context menu by itself; the left one opens the same menu.
    if (reason != QSystemTrayIcon::Trigger || !m_menu)
        return;
    QMenu* menu = m_menu->menu();
    const QRect icon = m_tray->geometry();
    // An invalid geometry falls back to the mouse position; otherwise the menu opens one pixel
    // below the icon's bottom-left corner.
    const QPoint at = icon.isValid() ? icon.bottomLeft() + QPoint(0, 1) : QCursor::pos();
    menu->popup(at);
    // Activating the popup's window gives it focus, so it can be used with the keyboard.
    menu->activateWindow();
}

QPixmap StatusItem::MaskedImage(const QPixmap* picture, const QImage& mask)
{
    // The picture is scaled onto a black canvas of the mask's size; a null picture leaves the
    // canvas opaque black.
    QImage alpha = mask.convertToFormat(QImage::Format_ARGB32);
    QImage out(alpha.size(), QImage::Format_ARGB32);
    out.fill(Qt::black);
    if (picture && !picture->isNull()) {
        QPainter p(&out);
        p.drawPixmap(out.rect(), *picture);
    }
    for (int y = 0; y < out.height(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Black lets the picture through; white or transparent hides it.
            const int cover = qAlpha(src[x]) * (255 - qGray(src[x])) / 255;
            dst[x] =
                qRgba(qRed(dst[x]), qGreen(dst[x]), qBlue(dst[x]), qAlpha(dst[x]) * cover / 255);
        }
    }
    return QPixmap::fromImage(out);
}

} // namespace kit
