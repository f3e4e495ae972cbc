#pragma once

// A copy of the build's application bundle for tests that run the real executable. The copy's
// four action scripts (168.sh .. 171.sh) only append their number to scripts.log next to the
// bundle, so no power action can happen. It also offers a fresh settings folder for the
// program's XDG_CONFIG_HOME.
//
//   BundleCopy bundle;                       // copies VELLOMAR_BUNDLE_DIR
//   ASSERT_TRUE(bundle.isValid()) << bundle.error();
//   bundle.writeSettings("AskWhenManual=True\n");
//   ... start bundle.executable() with XDG_CONFIG_HOME=bundle.configHome() ...
//   EXPECT_EQ(bundle.scriptsRun(), QStringList{"170"});

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class BundleCopy
{
public:
    explicit BundleCopy(const QString& source = QStringLiteral(VELLOMAR_BUNDLE_DIR));

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString bundlePath() const { return m_dir.path() + QStringLiteral("/Vellomar.app"); }
    QString executable() const { return bundlePath() + QStringLiteral("/Contents/bin/Vellomar"); }
    QString resourcesFolder() const { return bundlePath() + QStringLiteral("/Contents/Resources"); }
    // A folder of its own for the program's settings (empty at first).
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }
    QString settingsFile() const
    {
        return configHome() + QStringLiteral("/Brackenvale/Vellomar.prefs");
    }
    QString workPath() const { return m_dir.path(); }

    // The copy's action script of this number; setScript replaces its body (after "#!/bin/sh").
    QString scriptPath(int number) const;
    void setScript(int number, const QByteArray& body) const;

    void writeSettings(const QByteArray& content) const;
    QByteArray readSettings() const;
    // The numbers of the scripts that ran, in order.
    QStringList scriptsRun() const;

private:
    QTemporaryDir m_dir;
    QString m_error;
};
