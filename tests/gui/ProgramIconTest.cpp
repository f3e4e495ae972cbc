// The program's icon: the status-bar picture at every size a tray or task bar may ask for, each
// cut round, in the tray and on every window.

#include "core/AboutWindow.h"
#include "core/App.h"
#include "core/NotifyBoxWindow.h"
#include "core/Pictures.h"
#include "core/ShutDownWindow.h"
#include "kit/StatusItem.h"
#include "support/FakePlatform.h"
#include "support/TestEnvironment.h"

#include "framework/Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QWindow>

namespace {

const int kSizes[] = {16, 22, 24, 32, 48, 64};

QImage imageAt(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The program runs from the build's bundle, so the pictures are the ones the build drew.
class ProgramIconTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        fw::Application::SetExecutableFileForTesting(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar");
        writeSettings("ShowPrefsOnStart=False\n");
    }
    void TearDown() override
    {
        fw::Application::SetExecutableFileForTesting(QString());
        SettingsTest::TearDown();
    }

    FakePlatform platform;
};

// Mean difference per colour channel, 0 to 255, over the pixels both images cover fully.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAlpha(p) < 255 || qAlpha(q) < 255)
                continue;
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    }
    return count ? sum / count : 255;
}

TEST_F(ProgramIconTest, TrayGetsEverySizeCutRoundFromTheOnePicture)
{
    App app;
    app.Event_Open();
    ASSERT_TRUE(app.statusItem());
    const QIcon icon = app.statusItem()->image();
    const QImage small = imageAt(icon, 16);
    ASSERT_EQ(small.size(), QSize(16, 16));

    for (int size : kSizes) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        // Its own pixels at that size, not the small picture blown up.
        const QImage image = imageAt(icon, size);
        ASSERT_EQ(image.size(), QSize(size, size));

        const int last = size - 1;
        for (QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        const int mid = size / 2;
        for (QPoint inside :
             {QPoint(mid, mid), QPoint(mid, 1), QPoint(1, mid), QPoint(last - 1, mid)})
            EXPECT_EQ(qAlpha(image.pixel(inside)), 255) << inside.x() << "," << inside.y();

        // The same drawing: brought down to 16 pixels it looks like the 16-pixel icon.
        const QImage shrunk = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(shrunk, small), 10.0);
    }
    // ...which another picture cut the same way does not.
    const QImage other = kit::StatusItem::MaskedImage(Pictures::close_48(), App::IconMask(16))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(meanDifference(other, small), 40.0);
}

TEST_F(ProgramIconTest, WindowsCarryTheIconAndTheMenuEntrysName)
{
    App::SetUpDesktopIdentity();

    // The name of the menu entry the install puts in place.
    const QString name = QGuiApplication::desktopFileName();
    EXPECT_EQ(name, QStringLiteral("vellomar"));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(VELLOMAR_SOURCE_DIR "/Resources/") + name +
                                  QStringLiteral(".desktop")));

    const QIcon expected = App::StatusIcon();
    QWidget* windows[] = {&fw::Window::Instance<AboutWindow>(),
                          &fw::Window::Instance<NotifyBoxWindow>(),
                          &fw::Window::Instance<ShutDownWindow>()};
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->metaObject()->className());
        window->show();
        ASSERT_NE(window->windowHandle(), nullptr);
        // What the window manager and the task bar are handed.
        const QIcon icon = window->windowHandle()->icon();
        for (int size : kSizes) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
            EXPECT_EQ(imageAt(icon, size), imageAt(expected, size));
        }
    }
    for (QWidget* window : windows)
        static_cast<fw::Window*>(window)->Close();
}

} // namespace
