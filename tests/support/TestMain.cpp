#include "core/Globals.h"
#include "core/Pictures.h"
#include "framework/Window.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each case cleans up what it started, so the cases of one program pass together as well as
// alone: its windows close, the pictures it loaded are forgotten, pollers still waiting for a
// modal window end, and a quit asked for outside the event loop (an action a case carried out)
// is cleared; Qt would otherwise make every later modal wait return at once.
class CleanUpAfterEachCase : public ::testing::EmptyTestEventListener
{
    // Every case starts with the program's shared flags as a fresh start leaves them, before its
    // fixture is built.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Globals::ShuttingDown = false;
        Globals::RunningAction = false;
        Globals::GoAhead = false;
        Globals::ActivePanel = 0;
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        dropPendingModalPollers();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<fw::Window*>(widget); window && !window->isClosed())
                window->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Pictures::ForgetForTesting();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Tests run without a display unless a test sets one up itself.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanUpAfterEachCase);
    return RUN_ALL_TESTS();
}
