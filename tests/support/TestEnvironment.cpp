/*
 * Gives each test a private settings tree. SetUp points XDG_CONFIG_HOME at a folder inside a fresh
 * temporary directory and sets a fake executable path. TearDown puts both back. The helpers read
 * and write the settings file whole.
 */
#include "support/TestEnvironment.h"

#include "framework/Application.h"

#include <QDir>
#include <QFile>

void SettingsTest::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    // Saved before being overwritten so that TearDown can put it back.
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    QDir().mkpath(configHome());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    fw::Application::SetExecutableFileForTesting(m_home.path() + QStringLiteral("/bin/Vellomar"));
}

void SettingsTest::TearDown()
{
    fw::Application::SetExecutableFileForTesting(QString());
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    // Undo a fixture that took write permission away, so the folder can be removed.
    QFile::setPermissions(settingsFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(configHome(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void SettingsTest::writeSettings(const QByteArray& content) const
{
    QDir().mkpath(settingsFolder());
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray SettingsTest::readSettings() const
{
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList SettingsTest::settingsLines() const
{
    // A file that ends in a newline splits into a trailing empty string, which is dropped; a
    // missing or empty file therefore gives an empty list.
    QStringList lines = QString::fromUtf8(readSettings()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
