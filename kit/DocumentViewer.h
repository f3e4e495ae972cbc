#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finding the desktop's document viewer and opening documents with it. A viewer is an
// installed application described by a freedesktop desktop entry; it is always started
// directly, never through a shell, with each document as one argument of its own.
namespace kit {

// An installed application, as its desktop entry describes it.
struct DesktopApplication
{
    QString desktopId;   // "org.gnome.Evince.desktop"
    QString desktopFile; // the entry's full path
    QString name;        // Name=
    QString icon;        // Icon=
    QString exec;        // Exec=, unescaped as a string value but not yet split
};

// How documents are opened: with which application.
struct LaunchParameter
{
    DesktopApplication application;
};

// The desktop-file ids of the known document viewers, the current desktop's own
// ($XDG_CURRENT_DESKTOP) first.
QStringList DocumentViewerIds();

// The first of these desktop-file ids that names a usable application entry in the XDG data
// dirs ($XDG_DATA_HOME, then $XDG_DATA_DIRS): one that is not hidden and whose program can be
// found. nullopt when there is none.
std::optional<DesktopApplication>
LaunchServicesFindApplicationForInfo(const QStringList& desktopIds);

// Reads one desktop entry; nullopt when the file is unreadable or not an application entry.
std::optional<DesktopApplication> ReadDesktopEntry(const QString& desktopFile,
                                                   const QString& desktopId = QString());

// The program and its arguments that the entry's Exec line gives for these documents, split
// and expanded as the desktop entry format says; the documents are made absolute and
// each stays one argument. nullopt when the line is malformed.
std::optional<QStringList> CommandLineFor(const DesktopApplication& application,
                                          const QStringList& documents);

// Starts the application on the documents, detached; false when it could not be started.
bool LaunchServicesOpenX(const QStringList& documents, const LaunchParameter& parameter);

} // namespace kit
