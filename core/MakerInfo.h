#pragma once

#include <QString>

// The maker's addresses. The web address is one value, opened by the status menu's "Website"
// item and by the about window's link.
namespace MakerInfo {

inline const QString kWebAddress = QStringLiteral("www.brackenvale.example");
inline const QString kEmailAddress = QStringLiteral("vellomar@brackenvale.example");

} // namespace MakerInfo
