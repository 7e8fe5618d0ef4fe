#include "features/push/data/push_token_source.h"

#include "platform/channel_names.h"
#include "util/json.h"

namespace korvel {

ApnsPushTokenSource::ApnsPushTokenSource(engine::ChannelMessenger& messenger)
    : m_channel(messenger, QLatin1String(channels::kPushToken))
{
}

QCoro::Task<std::optional<QString>> ApnsPushTokenSource::tokenFor(QString, PushPlatform) const
{
    QVariant answer;
    try {
        auto asking = m_channel.invokeMethod(QStringLiteral("getToken"));
        answer = co_await std::move(asking);
    } catch (const PlatformException&) {
        co_return std::nullopt;
    } catch (const MissingPluginException&) {
        co_return std::nullopt;
    }
    if (answer.isNull())
        co_return std::nullopt;
    if (answer.typeId() != QMetaType::QString)
        throw DataFormatError("korvel.push/token answered getToken with a value that is not a text");
    QString token = answer.toString();
    if (token.isEmpty())
        co_return std::nullopt;
    co_return token;
}

QCoro::Task<std::optional<QString>> StubPushTokenSource::tokenFor(QString id, PushPlatform platform) const
{
    co_return QStringLiteral("stub-") + wireName(platform) + QLatin1Char('-') + id;
}

}  // namespace korvel
