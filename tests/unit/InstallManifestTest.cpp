// Removing every file that install_manifest.txt lists leaves nothing of an install behind but
// empty folders, the launcher on PATH included: that is how the README says to uninstall.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(InstallManifest, ListsEveryInstalledFile)
{
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/usr/local");
    // Its own component name, so its manifest is not the one a concurrent install writes.
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VELLOMAR_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(VELLOMAR_BINARY_DIR),
                   QStringLiteral("--prefix"), prefix, QStringLiteral("--component"),
                   QStringLiteral("Unspecified")});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    ASSERT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/vellomar")).isSymLink());

    QFile manifest(QStringLiteral(VELLOMAR_BINARY_DIR "/install_manifest_Unspecified.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    int listed = 0;
    for (const QByteArray& line : manifest.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QString path = QString::fromUtf8(line);
        ASSERT_TRUE(path.startsWith(prefix + u'/')) << line.toStdString();
        EXPECT_TRUE(QFile::remove(path)) << line.toStdString();
        ++listed;
    }
    EXPECT_GT(listed, 0);

    QStringList left;
    QDirIterator it(prefix, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || !info.isDir())
            left << info.filePath().mid(prefix.size());
    }
    EXPECT_EQ(left.join(u' ').toStdString(), "");
}

} // namespace
