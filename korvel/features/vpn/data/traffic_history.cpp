#include "features/vpn/data/traffic_history.h"

#include "platform/channel_names.h"
#include "platform/platform_providers.h"
#include "state/notifier_provider.h"
#include "uncaught_errors.h"

#include <QPointer>
#include <QVariantMap>

#include <stdexcept>

namespace korvel {

namespace {

std::optional<qint64> integerOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

qint64 byteCount(const QVariantMap& row, const char* key)
{
    const auto count = integerOf(row.value(QLatin1String(key)));
    return count && *count >= 1 ? *count : 0;
}

}  // namespace

std::optional<TrafficHourPoint> TrafficHourPoint::tryParse(const QVariant& element)
{
    if (element.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap row = element.toMap();
    const auto hourStartMs = integerOf(row.value(QStringLiteral("hourStartMs")));
    if (!hourStartMs)
        return std::nullopt;
    return TrafficHourPoint{QDateTime::fromMSecsSinceEpoch(*hourStartMs).toLocalTime(), byteCount(row, "upBytes"),
                            byteCount(row, "downBytes")};
}

TrafficHistoryChannel::TrafficHistoryChannel(engine::ChannelMessenger& messenger)
    : m_channel(messenger, QLatin1String(channels::kTrafficHistory))
{
}

QCoro::Task<std::vector<TrafficHourPoint>> TrafficHistoryChannel::getHourly() const
{
    QVariant answer;
    try {
        QString method = QStringLiteral("getHourly");
        answer = co_await m_channel.invokeMethod(std::move(method));
    } catch (const MissingPluginException&) {
        co_return std::vector<TrafficHourPoint>{};
    } catch (const PlatformException&) {
        co_return std::vector<TrafficHourPoint>{};
    }
    std::vector<TrafficHourPoint> hours;
    for (const QVariant& element : answer.toList()) {
        if (auto point = TrafficHourPoint::tryParse(element))
            hours.push_back(std::move(*point));
    }
    co_return hours;
}

TrafficHistoryController::TrafficHistoryController(std::shared_ptr<TrafficHistoryChannel> channel, QObject* parent)
    : QObject(parent), m_channel(std::move(channel))
{
    detach(load());
}

QCoro::Task<> TrafficHistoryController::load()
{
    QPointer guard(this);
    try {
        co_await refresh();
    } catch (...) {
        if (guard) {
            m_value = m_value.failed(std::current_exception());
            Q_EMIT changed();
        }
    }
}

QCoro::Task<> TrafficHistoryController::refresh()
{
    QPointer guard(this);
    const std::shared_ptr<TrafficHistoryChannel> channel = m_channel;
    auto loading = channel->getHourly();
    std::vector<TrafficHourPoint> hours = co_await std::move(loading);
    if (!guard)
        co_return;
    m_value = AsyncValue<std::vector<TrafficHourPoint>>::data(std::move(hours));
    Q_EMIT changed();
}

const Provider<std::shared_ptr<TrafficHistoryChannel>> trafficHistoryChannelProvider{
    QStringLiteral("trafficHistoryChannelProvider"), [](Ref ref) {
        auto messenger = ref.watch(channelMessengerProvider);
        // The channel keeps the messenger it calls through alive.
        auto holder = std::make_shared<std::pair<std::shared_ptr<engine::ChannelMessenger>, TrafficHistoryChannel>>(
            messenger, TrafficHistoryChannel(*messenger));
        return std::shared_ptr<TrafficHistoryChannel>(holder, &holder->second);
    }};

namespace {

const Provider<std::shared_ptr<TrafficHistoryController>> trafficHistoryControllerInstanceProvider{
    QStringLiteral("trafficHistoryControllerInstanceProvider"),
    [](Ref ref) { return std::make_shared<TrafficHistoryController>(ref.read(trafficHistoryChannelProvider)); }};

}  // namespace

const Provider<std::shared_ptr<TrafficHistoryController>> trafficHistoryProvider{
    QStringLiteral("trafficHistoryProvider"),
    [](Ref ref) { return watchNotifier(ref, trafficHistoryControllerInstanceProvider); }};

}  // namespace korvel
