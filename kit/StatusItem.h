#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>

class QImage;
class QPixmap;
class QSystemTrayIcon;

namespace kit {

class StatusMenu;

// The program's icon in the desktop's tray. A click, left or right, opens its menu.
class StatusItem : public QObject
{
    Q_OBJECT
public:
    StatusItem();
    ~StatusItem() override;

    // Places the item in the tray; false when the desktop offers none.
    bool CreateMenu();

    // Which mouse events the item reacts to, as bits: 2 the left button's press, 4 its release.
    // QSystemTrayIcon reports clicks of either button whatever is asked, so the value is only
    // kept.
    void SendActionOn(int mask) { m_actionMask = mask; }
    int ActionMask() const { return m_actionMask; }

    // A tray icon shows no text; the title is kept for the tool tip's sake only when not empty.
    QString Title() const { return m_title; }
    void SetTitle(const QString& title);

    // The tray draws its own highlight while the menu is open; the flag is only kept.
    bool HighlightMode() const { return m_highlightMode; }
    void SetHighlightMode(bool on) { m_highlightMode = on; }

    QIcon image() const { return m_image; }
    void SetImage(const QIcon& image);

    StatusMenu* Menu() const { return m_menu; }
    void SetMenu(StatusMenu* menu); // not owned

    // The picture seen through the mask, at the mask's size: opaque where the mask is black,
    // transparent where it is white or transparent. A null picture shows the mask's black shape
    // itself.
    static QPixmap MaskedImage(const QPixmap* picture, const QImage& mask);

private:
    void onActivated(int reason);

    std::unique_ptr<QSystemTrayIcon> m_tray;
    StatusMenu* m_menu = nullptr;
    QIcon m_image;
    QString m_title;
    int m_actionMask = 0;
    bool m_highlightMode = false;
};

} // namespace kit
