/*
 * Tests the about window inside a throwaway bundle layout. SetUp points the executable path into a
 * fresh temporary folder, so the window finds its picture under Resources only when putPicture has
 * put one there, and TearDown clears the path again. Each test gets the window through
 * fw::Window::Instance and checks its texts, size, label fit and window flags. It also sends
 * clicks and enter or leave events, and reads the FakePlatform member to see which URLs were asked
 * to open. The modal tests go through showModal, which runs their checks from a zero-delay timer
 * once the window is up.
 */
#include "core/AboutWindow.h"
#include "core/Globals.h"
#include "core/MakerInfo.h"
#include "framework/Application.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A bundle of the test's own, with or without the application picture.
class AboutWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString contents = m_dir.path() + QStringLiteral("/Vellomar.app/Contents");
        QDir().mkpath(contents + QStringLiteral("/bin"));
        QDir().mkpath(contents + QStringLiteral("/Resources"));
        m_resources = contents + QStringLiteral("/Resources");
        // Resources sits beside bin under Contents, and putPicture writes into that folder.
        fw::Application::SetExecutableFileForTesting(contents + QStringLiteral("/bin/Vellomar"));
    }
    // Cleared so that later tests do not see a path into a folder that m_dir deletes with the
    // fixture.
    void TearDown() override { fw::Application::SetExecutableFileForTesting(QString()); }

    void putPicture()
    {
        // 48 by 48 is the size the first test expects back from the window's picture.
        QImage picture(48, 48, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(m_resources + QStringLiteral("/App48.png")));
    }

    static void enter(QWidget* w)
    {
        // The enter event is placed at local point (2, 2), with both global positions mapped from
        // that same point. It is delivered straight to the widget, so no real mouse is needed.
        QEnterEvent event(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                          w->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(w, &event);
    }
    static void leave(QWidget* w)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(w, &event);
    }

    // Records instead of opening: openedUrls lists every URL the window asks the platform to open,
    // in order.
    FakePlatform platform;

private:
    QTemporaryDir m_dir;
    QString m_resources;
};

TEST_F(AboutWindowTest, ShowsNameVersionCopyrightAddressesAndPicture)
{
    putPicture();
    AboutWindow& w = fw::Window::Instance<AboutWindow>();
    EXPECT_EQ(w.Title(), QStringLiteral("About"));
    // Equal minimum and maximum sizes fix the window at 401 by 228, so it cannot be resized.
    EXPECT_EQ(w.size(), QSize(401, 228));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.stProgramName()->text(), QStringLiteral("Vellomar"));
    EXPECT_EQ(w.stVersion()->text(),
              QStringLiteral("Version ") +
                  Globals::GetVersionStr(VELLOMAR_TEST_VERSION_MAJOR, VELLOMAR_TEST_VERSION_MINOR));
    EXPECT_EQ(w.stCopyright()->text(), AboutWindow::CopyrightLine());
    EXPECT_FALSE(w.stCopyright()->text().isEmpty());
    EXPECT_EQ(w.stEmail()->text(), MakerInfo::kEmailAddress);
    EXPECT_EQ(w.stURL()->text(), MakerInfo::kWebAddress);
    EXPECT_TRUE(MakerInfo::kEmailAddress.endsWith(QStringLiteral(".example")));
    EXPECT_TRUE(MakerInfo::kWebAddress.endsWith(QStringLiteral(".example")));
    EXPECT_EQ(w.Canvas1()->pixmap().size(), QSize(48, 48));
    EXPECT_EQ(w.btnOk()->text(), QStringLiteral("OK"));

    // Every text fits its label: nothing is cut off.
    for (QLabel* label :
         {w.stProgramName(), w.stVersion(), w.stCopyright(), w.stEmail(), w.stURL()}) {
        // Each label is measured with its own font, because a wider font in one label would need
        // more room than another label's.
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
        EXPECT_LE(metrics.height(), label->height()) << label->objectName().toStdString();
    }
    // Without minimise or maximise button, with a close box.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(AboutWindowTest, OpensWithoutThePicture)
{
    AboutWindow& w = fw::Window::Instance<AboutWindow>();
    EXPECT_TRUE(w.Canvas1()->pixmap().isNull());
    EXPECT_EQ(w.stProgramName()->text(), QStringLiteral("Vellomar"));
}

TEST_F(AboutWindowTest, LinksOpenTheirAddressesAndOtherLabelsNothing)
{
    AboutWindow& w = fw::Window::Instance<AboutWindow>();
    // What the status menu's "Website" opens.
    fw::ShowURL(MakerInfo::kWebAddress);
    // takeLast gets the website URL in exactly the form the platform receives it, and removes it
    // so that openedUrls is empty before the clicks.
    const QUrl website = platform.openedUrls.takeLast();

    QTest::mouseClick(w.stEmail(), Qt::LeftButton);
    QTest::mouseClick(w.stURL(), Qt::LeftButton);
    EXPECT_EQ(platform.openedUrls,
              (QList<QUrl>{QUrl(QStringLiteral("mailto:") + MakerInfo::kEmailAddress), website}));

    // The e-mail link opens whatever the label shows; the web link its fixed address.
    platform.openedUrls.clear();
    // With both texts changed, the mail link must follow the label while the web link keeps
    // opening the same website.
    w.stEmail()->setText(QStringLiteral("other@brackenvale.example"));
    w.stURL()->setText(QStringLiteral("elsewhere.example"));
    QTest::mouseClick(w.stEmail(), Qt::LeftButton);
    QTest::mouseClick(w.stURL(), Qt::LeftButton);
    EXPECT_EQ(platform.openedUrls,
              (QList<QUrl>{QUrl(QStringLiteral("mailto:other@brackenvale.example")), website}));

    platform.openedUrls.clear();
    // The casts give the initializer list a single element type, since the labels and the canvas
    // have different pointer types.
    for (QWidget* other :
         {static_cast<QWidget*>(w.stProgramName()), static_cast<QWidget*>(w.stVersion()),
          static_cast<QWidget*>(w.stCopyright()), static_cast<QWidget*>(w.Canvas1())})
        QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(platform.openedUrls.isEmpty());
}

TEST_F(AboutWindowTest, PointingFingerOverTheLinksOnly)
{
    AboutWindow& w = fw::Window::Instance<AboutWindow>();
    for (QLabel* link : {w.stEmail(), w.stURL()}) {
        // The arrow before the enter event shows that the finger comes from hovering, not from how
        // the label was set up.
        EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
        enter(link);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        leave(link);
        EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
    }
    for (QWidget* other :
         {static_cast<QWidget*>(w.stProgramName()), static_cast<QWidget*>(w.stVersion()),
          static_cast<QWidget*>(w.stCopyright()), static_cast<QWidget*>(w.Canvas1()),
          static_cast<QWidget*>(w.btnOk())}) {
        enter(other);
        EXPECT_EQ(other->cursor().shape(), Qt::ArrowCursor) << other->objectName().toStdString();
    }
}

// Shows the window modally as the status menu does; `whileUp` runs once it is up.
void showModal(const std::function<void(AboutWindow&)>& whileUp)
{
    AboutWindow& w = fw::Window::Instance<AboutWindow>();
    // A QPointer turns null if the window is deleted, so neither lambda below touches a window
    // that is already gone.
    QPointer<AboutWindow> guard(&w);
    bool ran = false;
    // A zero-delay timer fires only once the modal loop of ShowModal processes events. Even so,
    // qWaitFor waits until the window is visible before whileUp runs.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard && guard->isVisible(); }));
        EXPECT_EQ(QApplication::activeModalWidget(), guard.data());
        ran = true;
        whileUp(*guard);
    });
    QTimer failsafe;
    QObject::connect(&failsafe, &QTimer::timeout, [&] {
        if (guard)
            guard->Close();
    });
    // If whileUp never closes the window, this timer closes it after ten seconds, so ShowModal
    // returns and the test fails instead of hanging.
    failsafe.start(10000);
    w.ShowModal();
    EXPECT_TRUE(ran);
}

TEST_F(AboutWindowTest, OkAndTheCloseBoxCloseItReturnAndEscapeDoNot)
{
    for (const bool closeBox : {false, true}) {
        QPointer<AboutWindow> shown;
        bool stillUpAfterKeys = false;
        showModal([&](AboutWindow& w) {
            shown = &w;
            w.btnOk()->setFocus();
            // Return and Escape are sent both to the window and to the focused OK button, and none
            // of the four may close it.
            QTest::keyClick(&w, Qt::Key_Return);
            QTest::keyClick(&w, Qt::Key_Escape);
            QTest::keyClick(w.btnOk(), Qt::Key_Return);
            QTest::keyClick(w.btnOk(), Qt::Key_Escape);
            stillUpAfterKeys = w.isVisible() && !w.isClosed();
            if (closeBox)
                w.close(); // what the window manager's close box does
            else
                QTest::mouseClick(w.btnOk(), Qt::LeftButton);
        });
        EXPECT_TRUE(stillUpAfterKeys) << closeBox;
        // Right after ShowModal returns, Find already reports no about window, even while the
        // object itself may still exist.
        EXPECT_EQ(fw::Window::Find<AboutWindow>(), nullptr) << closeBox;
        // Discarded once the loop is back in control.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); })) << closeBox;
    }
}

TEST_F(AboutWindowTest, EachShowingIsAFreshWindowWithItsTextsSetAgain)
{
    AboutWindow* first = &fw::Window::Instance<AboutWindow>();
    // The text is changed on the first instance, so a reused object would give itself away after
    // the close.
    first->stVersion()->setText(QStringLiteral("changed"));
    first->Close();
    AboutWindow& second = fw::Window::Instance<AboutWindow>();
    EXPECT_NE(&second, first);
    EXPECT_TRUE(second.stVersion()->text().startsWith(QStringLiteral("Version ")));
}

} // namespace
