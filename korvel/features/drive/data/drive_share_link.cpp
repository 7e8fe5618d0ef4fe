/*
 * Builds a share's public address from the API's address and the token, dropping a port that the
 * scheme implies.
 */
#include "features/drive/data/drive_share_link.h"

namespace korvel {

QUrl driveShareLink(const QUrl& apiBaseUrl, const QString& token)
{
    QUrl link;
    link.setScheme(apiBaseUrl.scheme());
    link.setHost(apiBaseUrl.host());
    const QString scheme = apiBaseUrl.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    if (apiBaseUrl.port() != -1 && apiBaseUrl.port() != defaultPort)
        link.setPort(apiBaseUrl.port());
    // Encoded first, so a "/" in the token becomes %2F and not a further path segment.
    link.setPath(QStringLiteral("/s/") + QString::fromLatin1(QUrl::toPercentEncoding(token)), QUrl::TolerantMode);
    return link;
}

}  // namespace korvel
