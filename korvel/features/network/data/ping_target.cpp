#include "features/network/data/ping_target.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace korvel {

bool isValidPingTarget(const QString& target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : target) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    if (QHostAddress address; address.setAddress(target))
        return true;
    static const QRegularExpression hostName(QStringLiteral(
        R"(^(?=.{1,253}\.?$)(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.)*[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.?$)"));
    return hostName.match(target).hasMatch();
}

}  // namespace korvel
