// The login item as an XDG autostart entry: where it goes, and an Exec line that starts exactly
// the bundle's executable whatever characters its path holds.

#include "kit/LoginItems.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Reads an Exec value back as the Desktop Entry rules say: first the string escapes, then the
// quoting; then the field codes. Gives the single argument, or a note of what was wrong.
QString decodeSingleArgument(const QString& value)
{
    // The first pass undoes \s, \n, \t, \r and \\. A backslash before any other character is
    // reported, and a lone backslash at the very end is kept as it is.
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar n = value.at(++i);
            c = n == u's'    ? QChar(u' ')
                : n == u'n'  ? QChar(u'\n')
                : n == u't'  ? QChar(u'\t')
                : n == u'r'  ? QChar(u'\r')
                : n == u'\\' ? QChar(u'\\')
                             : QChar();
            if (c.isNull())
                return QStringLiteral("<bad string escape>");
        }
        unescaped += c;
    }
    // After unescaping, the whole value must be wrapped in double quotes. For example, "a b"
    // passes, but a b or a single " does not.
    if (unescaped.size() < 2 || !unescaped.startsWith(u'"') || !unescaped.endsWith(u'"'))
        return QStringLiteral("<not one quoted argument>");
    QString argument;
    // Between the quotes, a backslash may only come before ", `, $ or \. Those first three may not
    // appear bare, and % must be doubled.
    for (int i = 1; i < unescaped.size() - 1; ++i) {
        QChar c = unescaped.at(i);
        if (c == u'\\') {
            c = unescaped.at(++i);
            if (c != u'"' && c != u'`' && c != u'$' && c != u'\\')
                return QStringLiteral("<bad quoted escape>");
        } else if (c == u'"' || c == u'`' || c == u'$') {
            return QStringLiteral("<unescaped reserved character>");
        } else if (c == u'%') {
            // "%%" adds a single % because the second one is skipped, while "%f" or "%u" is
            // reported as a field code.
            if (unescaped.at(++i) != u'%')
                return QStringLiteral("<field code>");
        }
        argument += c;
    }
    return argument;
}

// Each path holds something that would break a careless Exec line: spaces, shell quoting and
// substitution, backslashes, % field codes, markup characters, control characters or non-ASCII
// text.
const char* const kNastyPaths[] = {
    "/opt/apps/Vellomar.app/Contents/bin/Vellomar",
    "/home/a user/My Apps/Vellomar.app/Contents/bin/Vellomar",
    "/tmp/x\"; rm -rf ~; echo \"/Vellomar.app/Contents/bin/Vellomar",
    "/tmp/$(touch pwned)/`id`/Vellomar.app/Contents/bin/Vellomar",
    "/tmp/back\\slash/100%/%f %u/Vellomar.app/Contents/bin/Vellomar",
    "/tmp/it's & <b>|*?#~/Vellomar.app/Contents/bin/Vellomar",
    "/tmp/new\nline\ttab/Vellomar.app/Contents/bin/Vellomar",
    "/tmp/ünïcødé ✓/Vellomar.app/Contents/bin/Vellomar",
};

TEST(LoginItemsExecTest, EveryPathReadsBackAsExactlyOneArgument)
{
    for (const char* path : kNastyPaths) {
        const QString program = QString::fromUtf8(path);
        // Whatever the path holds, the encoded value must decode to exactly that path.
        const QString value = kit::LoginItems::ExecValue(program);
        EXPECT_EQ(decodeSingleArgument(value), program) << value.toStdString();
        // A newline must appear escaped, because a raw one would end the key's line in the file.
        EXPECT_FALSE(value.contains(u'\n')) << "a raw line break ends the entry";
    }
}

// The fixture relies on SettingsTest for tempPath() and configHome(). bundleIn makes the bundle's
// Contents/bin folder but no executable, so the tests only show that the executable does not have
// to exist.
class LoginItemsTest : public SettingsTest
{
protected:
    QString bundleIn(const QString& folder) const
    {
        const QString bundle = tempPath() + u'/' + folder + QStringLiteral("/Vellomar.app");
        QDir().mkpath(bundle + QStringLiteral("/Contents/bin"));
        return bundle;
    }
    QString entryPath() const
    {
        return configHome() + QStringLiteral("/autostart/Vellomar.desktop");
    }
    QString entry() const
    {
        QFile f(entryPath());
        // A missing or unreadable entry reads as an empty string.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(LoginItemsTest, AddWritesTheEntryRemoveDeletesIt)
{
    const QString bundle = bundleIn(QStringLiteral("apps"));
    // The entry's location comes from the configuration folder, not from the folder holding the
    // bundle.
    EXPECT_EQ(kit::LoginItems::EntryPath(bundle), entryPath());
    ASSERT_TRUE(kit::LoginItems::AddFile(bundle)); // the autostart folder is made as needed
    EXPECT_EQ(entry(), QStringLiteral("[Desktop Entry]\nType=Application\nName=Vellomar\nExec=\"") +
                           bundle + QStringLiteral("/Contents/bin/Vellomar\"\nTerminal=false\n"));
    ASSERT_TRUE(kit::LoginItems::AddFile(bundle)); // again: still the one entry
    // A second AddFile rewrites the same file instead of adding another one.
    EXPECT_EQ(QDir(configHome() + QStringLiteral("/autostart")).entryList(QDir::Files).size(), 1);

    EXPECT_TRUE(kit::LoginItems::RemoveFile(bundle));
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_TRUE(kit::LoginItems::RemoveFile(bundle)); // nothing listed: nothing to do
}

TEST_F(LoginItemsTest, AnUnwritableAutostartFolderIsReported)
{
    // A plain file sitting at the autostart path means that folder cannot be made, and AddFile
    // must then return false.
    QFile blocker(configHome() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(kit::LoginItems::AddFile(bundleIn(QStringLiteral("apps"))));
}

// A dotfiles folder links the entry to a file of its own: writing goes through the link, to a
// target that exists or not yet, and the link stays.
TEST_F(LoginItemsTest, ALinkedEntryIsWrittenThroughAndKept)
{
    const QString bundle = bundleIn(QStringLiteral("apps"));
    const QString dotfiles = tempPath() + QStringLiteral("/dotfiles");
    const QString target = dotfiles + QStringLiteral("/vellomar.desktop");
    // Both folders are removed and remade on each pass, so the two passes start from the same
    // state.
    for (const bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists ? "existing target" : "target not made yet");
        QDir(dotfiles).removeRecursively();
        QDir(configHome() + QStringLiteral("/autostart")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dotfiles));
        ASSERT_TRUE(QDir().mkpath(configHome() + QStringLiteral("/autostart")));
        if (targetExists) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("[Desktop Entry]\nType=Application\nName=Old\nExec=old\n");
        }
        // The link is relative and resolved from the autostart folder. AddFile must write through
        // it to the target rather than replace it with a plain file.
        ASSERT_TRUE(QFile::link(QStringLiteral("../../dotfiles/vellomar.desktop"), entryPath()));

        ASSERT_TRUE(kit::LoginItems::AddFile(bundle));
        EXPECT_TRUE(QFileInfo(entryPath()).isSymLink());
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // entry() reads through the link, so equal text shows the target holds exactly what was
        // written.
        EXPECT_EQ(QString::fromUtf8(written.readAll()), entry());
        EXPECT_TRUE(entry().contains(QStringLiteral("Name=Vellomar\n")));
    }
}

// Taking the bundle off the list deletes only an entry that starts the bundle's executable: a
// user's own file of that name is left alone.
TEST_F(LoginItemsTest, RemovingLeavesAnEntryTheProgramDidNotWrite)
{
    const QString bundle = bundleIn(QStringLiteral("apps"));
    // ownExec is the Exec value AddFile writes for this bundle, and it is what RemoveFile looks
    // for.
    const QString ownExec = kit::LoginItems::ExecValue(bundle + "/Contents/bin/Vellomar");
    const struct
    {
        // Only the last case matches: its Exec equals ownExec inside the [Desktop Entry] group. A
        // match in another group, another bundle's path, a missing Exec or text that is not a
        // desktop entry all leave the file in place.
        const char* what;
        QString content;
        bool removed;
    } cases[] = {
        {"the user's own command", "[Desktop Entry]\nType=Application\nExec=vellomar --tray\n",
         false},
        {"another copy of the program",
         "[Desktop Entry]\nType=Application\nExec=" +
             kit::LoginItems::ExecValue(tempPath() + "/other/Vellomar.app/Contents/bin/Vellomar") +
             "\n",
         false},
        {"no Exec at all", "[Desktop Entry]\nType=Application\nName=Vellomar\n", false},
        {"the command only in another group",
         "[Desktop Entry]\nType=Application\nExec=true\n[Desktop Action x]\nExec=" + ownExec + "\n",
         false},
        {"not a desktop entry", "just some notes\n", false},
        {"the program's own entry",
         "[Desktop Entry]\nType=Application\nName=Vellomar\nExec=" + ownExec + "\nTerminal=false\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(configHome() + QStringLiteral("/autostart"));
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content.toUtf8());
        file.close();
        // RemoveFile reports success whether or not it deletes the file.
        EXPECT_TRUE(kit::LoginItems::RemoveFile(bundle));
        EXPECT_EQ(QFileInfo::exists(entryPath()), !c.removed);
        if (!c.removed) {
            // A file that is kept must be unchanged, byte for byte.
            EXPECT_EQ(entry(), c.content) << "left as it was";
        }
    }
    // The entry the program wrote itself goes.
    ASSERT_TRUE(kit::LoginItems::AddFile(bundle));
    EXPECT_TRUE(kit::LoginItems::RemoveFile(bundle));
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
}

TEST_F(LoginItemsTest, ANewConfigurationFolderIsTheUsersOnly)
{
    const QString home = tempPath() + QStringLiteral("/fresh");
    // This points the configuration folder at a path that does not exist yet, so AddFile has to
    // create it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
    ASSERT_TRUE(kit::LoginItems::AddFile(bundleIn(QStringLiteral("apps"))));
    // The new folder must be readable, writable and searchable by its owner alone.
    EXPECT_EQ(QFile::permissions(home), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

TEST_F(LoginItemsTest, TheEntryPassesDesktopFileValidateForAnyPath)
{
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Without the validator the test is skipped rather than failed.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    // These folder names carry quotes, shell substitutions, a backslash, a percent sign, markup
    // characters, a newline and non-ASCII text into the entry's Exec line.
    for (const char* folder : {"plain", "a user/My Apps", "x\"; echo \"$(id)`id`",
                               "100% \\ & <b>|*?#~", "new\nline", "ünïcødé ✓"}) {
        const QString bundle = bundleIn(QString::fromUtf8(folder));
        ASSERT_TRUE(kit::LoginItems::AddFile(bundle));
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entryPath()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << folder << ": " << validate.readAll().toStdString();
        // Exec is the last escaped line of the entry; it reads back as the executable.
        const QString line = entry().section(QStringLiteral("\nExec="), 1).section(u'\n', 0, 0);
        // The Exec line is taken as the text after "\nExec=", up to the next line break.
        EXPECT_EQ(decodeSingleArgument(line), bundle + QStringLiteral("/Contents/bin/Vellomar"));
    }
}

} // namespace
