#pragma once

#include <QString>
#include <QUrl>

namespace korvel {

// The public link of a share: "/s/" and the token on the API's scheme and host, with the port only
// when it is not the scheme's default; the API's own path is not part of it.
[[nodiscard]] QUrl driveShareLink(const QUrl& apiBaseUrl, const QString& token);

}  // namespace korvel
