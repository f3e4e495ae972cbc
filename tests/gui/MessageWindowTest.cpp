// The two message windows and the bundle pictures they and the other windows show.

#include "core/Globals.h"
#include "core/NotifyBoxWindow.h"
#include "core/NotifyWindow.h"
#include "core/Pictures.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"

#include "framework/Application.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

namespace {

// The program runs from the build's bundle, so the pictures are the real ones.
class MessageWindowTest : public SettingsTest
{
protected:
    // Runs the base setup first, then points the executable at the build's bundle, so picture
    // lookups resolve to its Resources folder and not to the test binary's own location.
    void SetUp() override
    {
        SettingsTest::SetUp();
        fw::Application::SetExecutableFileForTesting(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar");
    }
};

// One row per message function. box says whether the window that function shows must also be a
// NotifyBoxWindow, and not only a NotifyWindow.
struct Kind
{
    const char* name;
    void (*show)(const QString&);
    bool box;
};

// Both rows run through the same body below. ErrorBox must give a NotifyBoxWindow, and ErrorMsg a
// window that does not cast to one.
const Kind kKinds[] = {{"ErrorBox", &Globals::ErrorBox, true},
                       {"ErrorMsg", &Globals::ErrorMsg, false}};

TEST_F(MessageWindowTest, ShowsTitlePictureAndMessageUntilOk)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        bool seen = false;
        // The check after the show call depends on that call returning only once this handler has
        // run and pressed OK; otherwise seen stays false.
        onNextModal([&](QWidget* w) {
            seen = true;
            auto* window = qobject_cast<NotifyWindow*>(w);
            ASSERT_NE(window, nullptr);
            // Compares two bools, so the ErrorMsg row fails if its window happens to be a
            // NotifyBoxWindow as well.
            EXPECT_EQ(qobject_cast<NotifyBoxWindow*>(w) != nullptr, kind.box);
            EXPECT_EQ(window->Title(), "Vellomar");
            EXPECT_EQ(window->stMsg()->text(), "The pane could not be opened.");
            EXPECT_TRUE(window->stMsg()->wordWrap());
            EXPECT_EQ(window->Canvas1()->pixmap().size(), QSize(48, 48));
            EXPECT_EQ(window->btnOk()->text(), "OK");
            EXPECT_TRUE(window->btnOk()->isDefault());
            // The window keeps this fixed size whatever the text; the long-message test below
            // checks the same 387 by 146.
            EXPECT_EQ(window->size(), QSize(387, 146));
            // Without a close button, OK or the Return key is the only way to dismiss the window.
            EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            window->btnOk()->click();
        });
        kind.show(QStringLiteral("The pane could not be opened."));
        EXPECT_TRUE(seen);
    }
}

TEST_F(MessageWindowTest, ReturnPressesOk)
{
    onNextModal([](QWidget* w) {
        // Return must act on OK, the default button. If the window stays up, OK is clicked so the
        // modal loop ends and the test does not hang.
        QTest::keyClick(w, Qt::Key_Return);
        if (w->isVisible()) {
            ADD_FAILURE() << "Return left the window up";
            qobject_cast<NotifyWindow*>(w)->btnOk()->click();
        }
    });
    // Even an empty message brings up a window. Once Return closes it, no modal widget is left.
    Globals::ErrorMsg(QString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MessageWindowTest, LongMessageWrapsInsideTheLabel)
{
    const QString text = QStringLiteral(
        "This is a long message that cannot fit on one line of the label, so it has to "
        "wrap onto the next lines while the window keeps its size.");
    onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<NotifyWindow*>(w);
        QLabel* label = window->stMsg();
        // Label 287 by 80: the text needs more than two font lines at that width but no more than
        // 80 pixels, so it wraps to three or more lines inside the label while the window keeps
        // its size.
        EXPECT_EQ(label->size(), QSize(287, 80));
        EXPECT_LE(label->heightForWidth(287), 80);
        EXPECT_GT(label->heightForWidth(287), label->fontMetrics().height() * 2);
        EXPECT_EQ(window->size(), QSize(387, 146));
        window->btnOk()->click();
    });
    Globals::ErrorBox(text);
}

TEST_F(MessageWindowTest, EachMessageGetsANewWindowAndOneWhileUpReusesIt)
{
    QPointer<QWidget> first;
    onNextModal([&](QWidget* w) {
        first = w;
        qobject_cast<NotifyWindow*>(w)->btnOk()->click();
    });
    Globals::ErrorMsg(QStringLiteral("one"));
    // Waits for the QPointer to clear, so a closed message window is destroyed and the next
    // separate message starts with a new one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));

    // A second message of the same kind while the first is still up refills the same window.
    QList<QString> texts;
    onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<NotifyWindow*>(w);
        texts.append(window->stMsg()->text());
        // Handles the second showing, set up from inside the first handler while that window is
        // still up. It expects the same window object, now holding the new text.
        onNextModal(
            [&](QWidget* again) {
                texts.append(qobject_cast<NotifyWindow*>(again)->stMsg()->text());
                EXPECT_EQ(again, window);
                qobject_cast<NotifyWindow*>(again)->btnOk()->click();
            },
            nullptr);
        // Called while "two" is still showing, so it must refill that window instead of opening a
        // second one.
        Globals::ErrorMsg(QStringLiteral("three"));
    });
    Globals::ErrorMsg(QStringLiteral("two"));
    // The order confirms the first window showed "two" before it was refilled with "three".
    EXPECT_EQ(texts, (QList<QString>{"two", "three"}));
}

TEST(Pictures, LoadOnceAndAreHeld)
{
    fw::Application::SetExecutableFileForTesting(VELLOMAR_BUNDLE_DIR "/Contents/bin/Vellomar");
    const struct
    {
        const QPixmap* (*get)();
        QSize size;
    } cases[] = {{&Pictures::App48, {48, 48}},
                 {&Pictures::menubar_colour, {16, 16}},
                 {&Pictures::close_48, {48, 48}}};
    for (const auto& c : cases) {
        const QPixmap* first = c.get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->size(), c.size);
        // The second call must return the same pointer, so each picture is loaded once and then
        // held.
        EXPECT_EQ(c.get(), first);
    }
    // The status-bar picture at each tray size; 16 is the picture above.
    EXPECT_EQ(Pictures::menubar_colour(16), Pictures::menubar_colour());
    for (int size : {22, 24, 32, 48, 64}) {
        SCOPED_TRACE(size);
        const QPixmap* first = Pictures::menubar_colour(size);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->size(), QSize(size, size));
        EXPECT_EQ(Pictures::menubar_colour(size), first);
    }
    // 20 is not one of the tray sizes, so there is no picture for it.
    EXPECT_EQ(Pictures::menubar_colour(20), nullptr);
    // Clears the path so tests that run later do not inherit this bundle.
    fw::Application::SetExecutableFileForTesting(QString());
}

TEST(Pictures, MissingResourcesGiveNothingAndAreTriedAgain)
{
    // Builds a bundle with a bin folder and no Resources, so every picture lookup fails at first.
    QTemporaryDir dir;
    const QString bundle = dir.path() + QStringLiteral("/Vellomar.app/Contents");
    QDir().mkpath(bundle + QStringLiteral("/bin"));
    fw::Application::SetExecutableFileForTesting(bundle + QStringLiteral("/bin/Vellomar"));
    EXPECT_EQ(Pictures::close_48(), nullptr);
    // A second failing call still returns null. Once the file is copied below, the picture loads,
    // so the failure was not remembered.
    EXPECT_EQ(Pictures::close_48(), nullptr);

    QDir().mkpath(bundle + QStringLiteral("/Resources"));
    // Only Resources/10.png is copied, and close_48 then loads, so that file is what close_48
    // reads.
    ASSERT_TRUE(QFile::copy(VELLOMAR_BUNDLE_DIR "/Contents/Resources/10.png",
                            bundle + QStringLiteral("/Resources/10.png")));
    const QPixmap* loaded = Pictures::close_48();
    ASSERT_NE(loaded, nullptr);
    // Held from now on, even when the file goes away.
    QFile::remove(bundle + QStringLiteral("/Resources/10.png"));
    // Same pointer after the file is removed: the loaded picture is held, not read again.
    EXPECT_EQ(Pictures::close_48(), loaded);
    fw::Application::SetExecutableFileForTesting(QString());
}

} // namespace
