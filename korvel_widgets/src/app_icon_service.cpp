#include "app_icon_service.h"

#include <QMetaEnum>
#include <QVariantMap>

namespace korvel::widgets {
namespace {

QString nameOf(KorvelAppIcon icon)
{
    return QString::fromLatin1(QMetaEnum::fromType<KorvelAppIcon>().valueToKey(int(icon)));
}

}  // namespace

QString toString(KorvelAppIcon icon)
{
    return QStringLiteral("KorvelAppIcon.") + nameOf(icon);
}

AppIconUnsupportedException::AppIconUnsupportedException(QString message)
    : std::runtime_error(message.toStdString()), m_message(std::move(message))
{
}

QString AppIconUnsupportedException::toString() const
{
    return QStringLiteral("AppIconUnsupportedException: ") + m_message;
}

KorvelAppIcon AppIconService::fromName(const QString& name)
{
    const QMetaEnum meta = QMetaEnum::fromType<KorvelAppIcon>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (name == QLatin1String(meta.key(i)))
            return KorvelAppIcon(meta.value(i));
    }
    throw AppIconUnsupportedException(QStringLiteral("Unknown app-icon \"%1\" reported by the platform.").arg(name));
}

// Arguments are named values rather than temporaries inside co_await expressions: GCC 12
// mishandles the lifetime of such temporaries in coroutines.
QCoro::Task<bool> AppIconService::isSupported()
{
    const QString method = QStringLiteral("supportsAlternateIcons");
    const QVariant answer = co_await m_channel.invokeMethod(method, QVariant());
    co_return answer.isValid() && !answer.isNull() && answer.toBool();
}

QCoro::Task<KorvelAppIcon> AppIconService::getCurrent()
{
    const QString method = QStringLiteral("getAlternateIconName");
    const QVariant answer = co_await m_channel.invokeMethod(method, QVariant());
    const QString name = answer.toString();
    if (answer.isNull() || name.isEmpty())
        co_return KorvelAppIcon::classic;
    co_return fromName(name);
}

QCoro::Task<AppIconChangeResult> AppIconService::set(KorvelAppIcon icon)
{
    const bool supported = co_await isSupported();
    if (!supported)
        throw AppIconUnsupportedException(QStringLiteral("This device does not support alternate launcher icons."));
    // "iconName" is always sent; the primary icon is asked for with no name.
    QVariant iconName;
    if (icon != KorvelAppIcon::classic)
        iconName = nameOf(icon);
    QVariantMap map;
    map.insert(QStringLiteral("iconName"), iconName);
    const QVariant arguments(map);
    const QString method = QStringLiteral("setAlternateIconName");
    std::optional<QString> rejection;
    try {
        co_await m_channel.invokeMethod(method, arguments);
    } catch (const std::exception& error) {
        rejection = m_channel.platformErrorMessage(error);
        if (!rejection)
            throw;
    }
    if (rejection) {
        throw AppIconUnsupportedException(rejection->isEmpty() ? QStringLiteral("Icon change rejected by platform.")
                                                               : *rejection);
    }
    co_return AppIconChangeResult{icon};
}

}  // namespace korvel::widgets
