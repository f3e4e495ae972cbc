#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test gets its own settings folder: XDG_CONFIG_HOME points into a fresh temporary
// folder, and the program believes its executable is named "Vellomar".
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString configHome() const { return m_home.path() + QStringLiteral("/config"); }
    QString settingsFolder() const { return configHome() + QStringLiteral("/Brackenvale"); }
    QString settingsFile() const { return settingsFolder() + QStringLiteral("/Vellomar.prefs"); }
    QString tempPath() const { return m_home.path(); }

    // Whole-file helpers for fixtures.
    void writeSettings(const QByteArray& content) const;
    QByteArray readSettings() const;
    QStringList settingsLines() const;

private:
    QTemporaryDir m_home;
    QByteArray m_oldConfigHome;
};
