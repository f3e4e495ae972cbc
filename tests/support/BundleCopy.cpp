/*
 * Copies a built application bundle into a temporary folder and replaces its four numbered action
 * scripts with ones that only append their number to a log. Tests can then rewrite one script,
 * replace or read the settings file, and list which scripts ran. The constructor does all setup
 * and stops at the first failure, leaving the reason in m_error for isValid and error.
 */
#include "support/BundleCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool copyTree(const QString& from, const QString& to, QString* error)
{
    // Hidden entries are included so that dot files inside the bundle are copied too.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    if (!QDir().mkpath(to)) {
        *error = QStringLiteral("cannot create ") + to;
        return false;
    }
    while (it.hasNext()) {
        const QString path = it.next();
        // The source prefix is swapped for the target, e.g. from "/b" and path "/b/Contents/x"
        // give to + "/Contents/x".
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            *error = QStringLiteral("cannot copy ") + path;
            return false;
        }
    }
    return true;
}

} // namespace

BundleCopy::BundleCopy(const QString& source)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // Checking for the executable first reports an unbuilt bundle clearly, before anything is
    // copied.
    if (!QFileInfo(source + QStringLiteral("/Contents/bin/Vellomar")).isExecutable()) {
        m_error = QStringLiteral("no built bundle at ") + source;
        return;
    }
    if (!copyTree(source, bundlePath(), &m_error))
        return;
    // The log lives beside the bundle, not inside it, and scriptsRun reads the same path.
    const QString log = m_dir.path() + QStringLiteral("/scripts.log");
    const QString scripts = resourcesFolder() + QStringLiteral("/Scripts");
    QDir().mkpath(scripts);
    for (int number : {168, 169, 170, 171}) {
        QFile f(scripts + QStringLiteral("/%1.sh").arg(number));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_error = QStringLiteral("cannot write ") + f.fileName();
            return;
        }
        // Each run appends one line holding the script's number to the quoted log path.
        f.write(QStringLiteral("#!/bin/sh\n# Stands in for the real action: only records it ran.\n"
                               "echo %1 >> '%2'\n")
                    .arg(number)
                    .arg(log)
                    .toUtf8());
        // Without the owner's execute bit the copied script could not be started.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    QDir().mkpath(configHome());
}

QString BundleCopy::scriptPath(int number) const
{
    return resourcesFolder() + QStringLiteral("/Scripts/%1.sh").arg(number);
}

void BundleCopy::setScript(int number, const QByteArray& body) const
{
    QFile f(scriptPath(number));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("#!/bin/sh\n" + body);
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

void BundleCopy::writeSettings(const QByteArray& content) const
{
    // The settings folder may not exist yet, since the constructor creates only configHome.
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    // Replaced whole, so a running program never reads half of it.
    QSaveFile f(settingsFile());
    if (f.open(QIODevice::WriteOnly)) {
        f.write(content);
        f.commit();
    }
}

QByteArray BundleCopy::readSettings() const
{
    QFile f(settingsFile());
    // A missing or unreadable settings file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList BundleCopy::scriptsRun() const
{
    QFile f(m_dir.path() + QStringLiteral("/scripts.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Dropping empty parts removes the piece after the final newline, so "170\n168\n" gives
    // {"170", "168"}.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
