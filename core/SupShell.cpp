/*
 * Opens a document in the viewer found from the document viewer ids, and falls back to the
 * platform's URL opener.
 */
#include "core/SupShell.h"

#include "framework/Platform.h"
#include "kit/DocumentViewer.h"

#include <QUrl>

namespace SupShell {

bool OpenWithPreview(const QString& document)
{
    const QStringList documents{document};
    if (const auto viewer = kit::LaunchServicesFindApplicationForInfo(kit::DocumentViewerIds())) {
        kit::LaunchParameter parameter;
        parameter.application = *viewer;
        if (kit::LaunchServicesOpenX(documents, parameter))
            return true;
    }
    // Reached when no viewer is found or it fails to start.
    return fw::Platform::instance().OpenUrl(QUrl::fromLocalFile(document));
}

} // namespace SupShell
