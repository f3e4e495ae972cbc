#pragma once

#include <QString>

// Opening documents with the desktop's applications.
namespace SupShell {

// Opens the document in the desktop's document viewer, else with its default application.
// False when neither could be started.
bool OpenWithPreview(const QString& document);

} // namespace SupShell
