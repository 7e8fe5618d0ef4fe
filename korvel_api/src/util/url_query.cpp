#include "util/url_query.h"

#include <QStringList>
#include <QUrl>

namespace korvel {

QString encodedQuery(const QueryItems& query)
{
    QStringList pairs;
    for (const auto& [key, value] : query)
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
    return pairs.join(QLatin1Char('&'));
}

}  // namespace korvel
