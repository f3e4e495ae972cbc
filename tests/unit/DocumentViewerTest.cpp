/*
 * Tests the desktop-entry side of the document viewer lookup. It checks how an Exec line is split,
 * unquoted and expanded, with each document kept as one argument. It also checks which entries
 * across the XDG data dirs and PATH are found or skipped, how one entry file is read, and how the
 * current desktop orders the candidate ids. The lookup tests point those variables at a temporary
 * tree and restore them afterwards.
 */
#include "kit/DocumentViewer.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// A path a shell would take apart in every way it can.
const QString kHostilePath =
    QStringLiteral("/tmp/My \"odd\" 'docs' $HOME; rm -rf ~ `id` & %f/help*.pdf");

// A fixed application around an Exec line; its icon, name and file are what %i, %c and %k expand
// to in the OtherCodes case.
kit::DesktopApplication app(const QString& exec)
{
    kit::DesktopApplication a;
    a.desktopId = QStringLiteral("viewer.desktop");
    a.desktopFile = QStringLiteral("/usr/share/applications/viewer.desktop");
    a.name = QStringLiteral("Viewer");
    a.icon = QStringLiteral("viewer-icon");
    a.exec = exec;
    return a;
}

struct ExecCase
{
    const char* name;
    const char* exec;
    QStringList documents;
    // nullopt when CommandLineFor must refuse the line.
    std::optional<QStringList> expected;
};

// Names the case, so the test names stay the same from run to run.
void PrintTo(const ExecCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExecLineTest : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(ExecLineTest, SplitsAndExpandsWithTheDocumentAsOneArgument)
{
    const ExecCase& c = GetParam();
    const auto command = kit::CommandLineFor(app(QString::fromUtf8(c.exec)), c.documents);
    // Refusal must match first; the argument lists are compared only when a command came back.
    ASSERT_EQ(command.has_value(), c.expected.has_value()) << c.exec;
    if (command) {
        EXPECT_EQ(*command, *c.expected) << c.exec;
    }
}

const QString doc = QStringLiteral("/b/help.pdf");

// Each instance is named by its case's name, which gtest needs to be unique and made of letters,
// digits and underscores. In OtherCodes, %i gives the two arguments --icon and the icon name, %c
// the name, %k the entry's file, and %% a lone percent; %d%D%n%N%v%m leave nothing.
INSTANTIATE_TEST_SUITE_P(
    DesktopEntryExec, ExecLineTest,
    ::testing::Values(
        ExecCase{"FileList", "evince %U", {doc}, QStringList{"evince", doc}},
        ExecCase{"FileListHostilePath",
                 "okular %U",
                 {kHostilePath},
                 QStringList{"okular", kHostilePath}},
        ExecCase{"FileHostilePath", "atril %f", {kHostilePath}, QStringList{"atril", kHostilePath}},
        ExecCase{
            "UrlHostilePath", "xreader %u", {kHostilePath}, QStringList{"xreader", kHostilePath}},
        // No field code: the document goes last.
        ExecCase{"NoCodeGoesLast",
                 "viewer --new-window",
                 {doc},
                 QStringList{"viewer", "--new-window", doc}},
        // Without a document a lone file code leaves no empty argument behind.
        ExecCase{"NoDocumentFileList", "evince %U", {}, QStringList{"evince"}},
        ExecCase{"NoDocumentFile", "evince %f", {}, QStringList{"evince"}},
        // Quoted program path with blanks; options around the code.
        ExecCase{"QuotedProgramPath",
                 "\"/opt/My Viewer/bin/view\" --page 1 %f --x",
                 {doc},
                 QStringList{"/opt/My Viewer/bin/view", "--page", "1", doc, "--x"}},
        // A code inside an argument keeps the argument one piece.
        ExecCase{"CodeInsideArgument",
                 "viewer --file=%f",
                 {kHostilePath},
                 QStringList{"viewer", "--file=" + kHostilePath}},
        // Quoting rules: \" \` \$ \\ inside quotes.
        ExecCase{"QuotingRules",
                 "viewer \"say \\\"hi\\\" \\$HOME \\`x\\` \\\\\" %f",
                 {doc},
                 QStringList{"viewer", "say \"hi\" $HOME `x` \\", doc}},
        // Field codes in quotes are not expanded: the document never lands inside one.
        ExecCase{"CodeInQuotesNotExpanded",
                 "sh -c \"viewer %f\"",
                 {kHostilePath},
                 QStringList{"sh", "-c", "viewer %f", kHostilePath}},
        // Other field codes.
        ExecCase{"OtherCodes",
                 "viewer %i %c %k 100%% %d%D%n%N%v%m %f",
                 {doc},
                 QStringList{"viewer", "--icon", "viewer-icon", "Viewer",
                             "/usr/share/applications/viewer.desktop", "100%", doc}},
        // Malformed lines are refused.
        ExecCase{"Unterminated", "viewer \"unterminated %f", {doc}, std::nullopt},
        ExecCase{"TwoFileCodes", "viewer %f %U", {doc}, std::nullopt},
        ExecCase{"UnknownCode", "viewer %z", {doc}, std::nullopt},
        ExecCase{"LonePercent", "viewer %", {doc}, std::nullopt},
        ExecCase{"Blank", "   ", {doc}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExecLine, RelativeDocumentsBecomeAbsoluteSoNoneReadsAsAnOption)
{
    // A relative name that starts with a dash would read as options; made absolute against the
    // current directory, it starts with '/'.
    const auto command =
        kit::CommandLineFor(app(QStringLiteral("viewer %f")), {QStringLiteral("-rf help.pdf")});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->at(1), QDir::current().absoluteFilePath(QStringLiteral("-rf help.pdf")));
}

// XDG data dirs and PATH of a test, with a stub program for each name asked for.
class ViewerLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // All four variables are saved before any is changed, so TearDown restores the whole set.
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "PATH", "XDG_CURRENT_DESKTOP"})
            m_saved.append({name, qgetenv(name)});
        QDir().mkpath(path("home/applications"));
        QDir().mkpath(path("first/applications"));
        QDir().mkpath(path("second/applications"));
        QDir().mkpath(path("bin"));
        qputenv("XDG_DATA_HOME", path("home").toLocal8Bit());
        // The data home is searched before both of these, and first before second.
        qputenv("XDG_DATA_DIRS", (path("first") + ":" + path("second")).toLocal8Bit());
        // PATH holds only the stub folder, so a program counts as installed only after program()
        // writes it.
        qputenv("PATH", path("bin").toLocal8Bit());
        // Unset so the candidate order does not depend on the desktop the tests run under.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
    }

    QString path(const QString& rel) const { return m_dir.path() + "/" + rel; }

    void program(const QString& name)
    {
        QFile f(path("bin/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A shell script that succeeds at once; the owner execute bit set below lets it count as
        // runnable.
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void entry(const QString& dir, const QString& id, const QString& body)
    {
        QFile f(path(dir + "/applications/") + id);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body.toUtf8());
    }

    static QString viewerEntry(const QString& exec, const QString& extra = QString())
    {
        // The trailing action group has its own Exec, which must not be taken for the main
        // entry's.
        return "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + exec + "\n" + extra +
               "\n[Desktop Action new]\nExec=other %f\n";
    }

    std::optional<QString> found(const QStringList& ids)
    {
        const auto app = kit::LaunchServicesFindApplicationForInfo(ids);
        return app ? std::optional<QString>(app->desktopId) : std::nullopt;
    }

private:
    QTemporaryDir m_dir;
    QList<QPair<const char*, QByteArray>> m_saved;
};

TEST_F(ViewerLookupTest, FindsTheFirstUsableIdInTheDataDirs)
{
    program("atril");
    program("okular");
    entry("second", "atril.desktop", viewerEntry("atril %U"));
    entry("first", "org.kde.okular.desktop", viewerEntry("okular %U"));
    // The first id has no entry, so atril in the second dir wins over okular in the first: the
    // order of the ids decides, not the order of the dirs.
    EXPECT_EQ(found({"org.gnome.Evince.desktop", "atril.desktop", "org.kde.okular.desktop"}),
              QString("atril.desktop"));
    EXPECT_EQ(found({"org.gnome.Evince.desktop"}), std::nullopt);
}

TEST_F(ViewerLookupTest, SkipsEntriesThatCannotRun)
{
    program("okular");
    // Program missing from PATH, TryExec missing, hidden, not an application, malformed Exec.
    entry("first", "org.gnome.Evince.desktop", viewerEntry("evince %U"));
    // TryExec names a program missing from PATH, so the entry is skipped even though its Exec
    // program exists.
    entry("first", "evince.desktop", viewerEntry("okular %U", "TryExec=evince"));
    entry("first", "atril.desktop", viewerEntry("okular %U", "Hidden=true"));
    entry("first", "xreader.desktop",
          "[Desktop Entry]\nType=Link\nName=X\nExec=okular %U\nURL=http://x.example\n");
    entry("first", "okular.desktop", viewerEntry("okular \"%U"));
    EXPECT_EQ(found({"org.gnome.Evince.desktop", "evince.desktop", "atril.desktop",
                     "xreader.desktop", "okular.desktop"}),
              std::nullopt);
    // The unusable Evince entry ahead of it in the list does not stop the search.
    entry("second", "org.kde.okular.desktop", viewerEntry("okular %U"));
    EXPECT_EQ(found({"org.gnome.Evince.desktop", "org.kde.okular.desktop"}),
              QString("org.kde.okular.desktop"));
}

TEST_F(ViewerLookupTest, AnEarlierDataDirHidesTheSameIdInALaterOne)
{
    program("atril");
    // The hidden copy in the data home masks the usable one in second, even though the program is
    // on PATH.
    entry("home", "atril.desktop", viewerEntry("atril %U", "Hidden=true"));
    entry("second", "atril.desktop", viewerEntry("atril %U"));
    EXPECT_EQ(found({"atril.desktop"}), std::nullopt);
}

TEST_F(ViewerLookupTest, ReadsTheMainGroupOnly)
{
    entry("first", "v.desktop",
          "# comment\n[Desktop Entry]\nName=Main\nName[de]=Haupt\nType=Application\n"
          "Exec=view\\sit %f\nIcon=v\n[Desktop Action x]\nName=Other\nExec=other\n");
    const auto app = kit::ReadDesktopEntry(path("first/applications/v.desktop"));
    ASSERT_TRUE(app);
    // Name[de] is a localized key and does not replace the plain Name.
    EXPECT_EQ(app->name, "Main");
    // \s in an Exec value is an escaped space and reads back as a blank.
    EXPECT_EQ(app->exec, "view it %f");
    EXPECT_EQ(app->icon, "v");
    EXPECT_EQ(app->desktopId, "v.desktop");
}

TEST_F(ViewerLookupTest, TheCurrentDesktopsOwnViewerComesFirst)
{
    struct Case
    {
        const char* desktop;
        const char* first;
    } cases[] = {{"KDE", "org.kde.okular.desktop"},
                 {"ubuntu:GNOME", "org.gnome.Papers.desktop"},
                 {"MATE", "atril.desktop"},
                 {"X-Cinnamon", "xreader.desktop"},
                 {"", "org.gnome.Papers.desktop"}};
    for (const Case& c : cases) {
        // The variable may hold several names separated by colons, as in ubuntu:GNOME; an empty
        // value gives the same first id as that case.
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        const QStringList ids = kit::DocumentViewerIds();
        EXPECT_EQ(ids.first(), c.first) << c.desktop;
        // Comparing the list's size with that of a set built from it checks that no id appears
        // twice.
        EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size()) << c.desktop;
        for (const char* id : {"org.gnome.Evince.desktop", "org.kde.okular.desktop",
                               "atril.desktop", "xreader.desktop"})
            EXPECT_TRUE(ids.contains(id)) << c.desktop << " " << id;
    }
}

} // namespace
