/*
 * Tests the help command and quitting. Help must hand the manual to a PDF viewer found through XDG
 * desktop entries, as a single argument. When there is no viewer, or the viewer fails to start, it
 * falls back to the platform's default URL handler. When the manual is missing or nothing opens
 * it, it shows one of two messages. The fixture builds a bundle in a folder with shell-breaking
 * characters, puts stub viewers first on PATH and points the XDG data dirs at the test's own
 * folders. answerMessages answers every message window while the action runs its modal loops.
 */
#include "core/Globals.h"
#include "framework/Application.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The two texts that help's message windows may show, compared with what answerMessages collects.
const QString kMissing = QStringLiteral("User manual was not found, it is missing.");
const QString kUnable = QStringLiteral("Unable to open the user manual.");

// Runs the action and answers every message window it shows with "OK"; the messages' texts.
QStringList answerMessages(const std::function<void()>& action)
{
    QStringList texts;
    QTimer poll;
    poll.setInterval(10);
    // Each 10 ms tick looks at the active modal window. The "answered" property marks a window
    // already clicked, so a window still closing on the next tick is neither counted nor clicked
    // twice.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window->property("answered").toBool())
            return;
        auto* text = window->findChild<QLabel*>(QStringLiteral("stMsg"));
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("btnOk"));
        // A modal window lacking either the stMsg label or the btnOk button is not a message
        // window and is left alone.
        if (!text || !ok)
            return;
        window->setProperty("answered", true);
        texts << text->text();
        ok->click();
    });
    poll.start();
    // The action's own modal loops keep the timer firing; polling stops once the action returns.
    action();
    poll.stop();
    return texts;
}

// A bundle in a folder whose name a shell would take apart, stub programs that record their
// arguments, and XDG data dirs of the test's own.
class HelpRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Saved values are put back in TearDown, so the changes below stay within one test.
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "PATH", "XDG_CURRENT_DESKTOP"})
            m_saved.append({name, qgetenv(name)});
        // The folder name holds quotes, $HOME, a semicolon, an ampersand and backticks. Any pass
        // through a shell would split or expand it, and the recorded argument would no longer
        // equal manual().
        const QString bundle =
            path(QStringLiteral("It's a \"odd\" $HOME; folder & `x`/Vellomar.app/Contents"));
        ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/bin")));
        ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Resources")));
        m_resources = bundle + QStringLiteral("/Resources");
        fw::Application::SetExecutableFileForTesting(bundle + QStringLiteral("/bin/Vellomar"));
        QDir().mkpath(path(QStringLiteral("record")));
        QDir().mkpath(path(QStringLiteral("bin")));
        QDir().mkpath(path(QStringLiteral("data/applications")));
        QDir().mkpath(path(QStringLiteral("datahome")));
        qputenv("XDG_DATA_HOME", path(QStringLiteral("datahome")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", path(QStringLiteral("data")).toLocal8Bit());
        // The test's bin comes first, so the stubs are found before any installed viewer; /usr/bin
        // and /bin stay for the stubs' own sh and mv.
        qputenv("PATH",
                (path(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    }
    void TearDown() override
    {
        // Clears the override so a later test does not run against this bundle.
        fw::Application::SetExecutableFileForTesting(QString());
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
    }

    QString path(const QString& rel) const { return m_dir.path() + u'/' + rel; }
    QString manual() const { return m_resources + QStringLiteral("/help.pdf"); }
    QString resources() const { return m_resources; }

    void putManual()
    {
        QFile f(manual());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A PDF header alone; the stub viewers never read the file.
        f.write("%PDF-1.4\n");
    }

    // A program on PATH that records its arguments, NUL-separated, in record/<name>.args.
    void stub(const QString& name)
    {
        const QString out = path(QStringLiteral("record/") + name);
        // Each argument is written followed by a NUL into a .part file, which is then renamed to
        // .args. recorded() waits for .args only, so it never reads a half-written list.
        writeProgram(name, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; "
                                          "done > '%1.part'\nmv '%1.part' '%1.args'\n")
                               .arg(out));
    }
    void writeProgram(const QString& name, const QString& text)
    {
        QFile f(path(QStringLiteral("bin/")) + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        // Owner-only rights, with execute, so the program can start it as a viewer.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void desktopEntry(const QString& id, const QString& exec)
    {
        QFile f(path(QStringLiteral("data/applications/")) + id);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The PDF MimeType makes the entry a PDF handler under XDG_DATA_DIRS/applications; %U is
        // where the viewer gets the file.
        f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Viewer\nExec=%1\n"
                               "MimeType=application/pdf;\n")
                    .arg(exec)
                    .toUtf8());
    }

    // The arguments the stub was started with, once it has written them.
    std::optional<QStringList> recorded(const QString& name, int timeoutMs = 5000)
    {
        const QString file = path(QStringLiteral("record/") + name + QStringLiteral(".args"));
        if (!QTest::qWaitFor([&] { return QFile::exists(file); }, timeoutMs))
            return std::nullopt;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
        // Splitting "a\0" gives ["a", ""], and this drops the empty tail. An empty file gives [""]
        // and so an empty list.
        args.removeLast(); // after the last NUL
        return args;
    }
    bool nothingRecorded() const { return QDir(path(QStringLiteral("record"))).isEmpty(); }

private:
    QTemporaryDir m_dir;
    QString m_resources;
    QList<QPair<const char*, QByteArray>> m_saved;
};

TEST_F(HelpRoadTest, ManualOpensInTheDocumentViewerAsOneArgument)
{
    FakePlatform platform;
    putManual();
    stub(QStringLiteral("evince"));
    stub(QStringLiteral("okular"));
    desktopEntry(QStringLiteral("org.gnome.Evince.desktop"), QStringLiteral("evince %U"));
    desktopEntry(QStringLiteral("org.kde.okular.desktop"), QStringLiteral("okular %U"));

    // An empty list means help showed no message. Only evince's record is checked, and the
    // manual's path must be its sole argument.
    EXPECT_EQ(answerMessages(Globals::DoHelp), QStringList());
    EXPECT_EQ(recorded(QStringLiteral("evince")), QStringList{manual()});
    EXPECT_TRUE(platform.openedUrls.isEmpty());
}

TEST_F(HelpRoadTest, EachHelpHandsTheManualToTheViewerAgain)
{
    FakePlatform platform;
    putManual();
    stub(QStringLiteral("atril"));
    desktopEntry(QStringLiteral("atril.desktop"), QStringLiteral("atril %U"));
    for (int i = 0; i < 2; ++i) {
        // Removing the record first means the second round cannot pass on the first round's file.
        QFile::remove(path(QStringLiteral("record/atril.args")));
        EXPECT_EQ(answerMessages(Globals::DoHelp), QStringList());
        EXPECT_EQ(recorded(QStringLiteral("atril")), QStringList{manual()}) << i;
    }
}

TEST_F(HelpRoadTest, WithoutADocumentViewerTheDefaultHandlerOpensTheManual)
{
    // No stubs and no desktop entries, so no viewer can be found.
    FakePlatform platform;
    putManual();
    EXPECT_EQ(answerMessages(Globals::DoHelp), QStringList());
    EXPECT_EQ(platform.openedUrls, QList<QUrl>{QUrl::fromLocalFile(manual())});
}

TEST_F(HelpRoadTest, AViewerThatFailsToStartFallsBackToTheDefaultHandler)
{
    FakePlatform platform;
    putManual();
    // Executable, but no program the system can run.
    writeProgram(QStringLiteral("evince"), QStringLiteral("not a program\n"));
    desktopEntry(QStringLiteral("org.gnome.Evince.desktop"), QStringLiteral("evince %U"));
    EXPECT_EQ(answerMessages(Globals::DoHelp), QStringList());
    EXPECT_EQ(platform.openedUrls, QList<QUrl>{QUrl::fromLocalFile(manual())});
}

TEST_F(HelpRoadTest, FailuresShowTheirMessageAndOpenNothing)
{
    struct Case
    {
        const char* what;
        bool manual;
        bool resources;
        bool defaultHandlerWorks;
        QString message;
    } cases[] = {
        {"manual missing", false, true, true, kMissing},
        {"nothing can open it", true, true, false, kUnable},
        {"no Resources folder", false, false, true, kUnable},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        // Recreated because the previous case may have removed Resources.
        QDir().mkpath(resources());
        platform.openUrlResult = c.defaultHandlerWorks;
        QFile::remove(manual());
        if (c.manual)
            putManual();
        if (!c.resources)
            QDir(resources()).removeRecursively();
        EXPECT_EQ(answerMessages(Globals::DoHelp), QStringList{c.message}) << c.what;
        // In the "nothing can open it" case the default handler is tried and reports failure, so
        // only the other two cases require that it was never called.
        if (!c.manual || !c.resources) {
            EXPECT_TRUE(platform.openedUrls.isEmpty()) << c.what;
        }
        EXPECT_TRUE(nothingRecorded()) << c.what;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.what;
    }
}

TEST(Quit, EndsTheEventLoopAtOnceEvenUnderAModalWindow)
{
    // A message window is up when "Quit Vellomar" is chosen from the menu.
    bool quitRan = false;
    // The outer callback runs inside exec; it schedules DoQuit 50 ms ahead and then opens a
    // message whose modal loop is still running when DoQuit fires.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [&] {
            quitRan = true;
            Globals::DoQuit();
        });
        Globals::ErrorMsg(QStringLiteral("Up while quitting"));
    });
    QTimer guard;
    guard.setSingleShot(true);
    // After 10 s the loop is ended with 99, so a quit that fails shows up as a wrong return value
    // instead of a hang.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(quitRan);
}

} // namespace
