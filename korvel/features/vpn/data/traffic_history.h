#pragma once

#include "platform/method_channel.h"
#include "state/async_value.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace korvel {

// One hour of tunnel traffic.
struct TrafficHourPoint {
    QDateTime hourStart;  // local time
    qint64 upBytes = 0;
    qint64 downBytes = 0;

    [[nodiscard]] bool isEmpty() const { return upBytes == 0 && downBytes == 0; }

    // None unless `element` is a map with an integer "hourStartMs"; byte counts that are not
    // positive integers read as 0.
    [[nodiscard]] static std::optional<TrafficHourPoint> tryParse(const QVariant& element);

    bool operator==(const TrafficHourPoint&) const = default;
};

// The native side's hourly traffic over "korvel.traffic/history".
class TrafficHistoryChannel final {
public:
    explicit TrafficHistoryChannel(engine::ChannelMessenger& messenger);

    // The hours in the answer's order; an empty list when there is no native side, it answers
    // null or an error. Other failures reach the caller.
    [[nodiscard]] QCoro::Task<std::vector<TrafficHourPoint>> getHourly() const;

private:
    MethodChannel m_channel;
};

// The hourly list the home screen's chart draws: loaded at once, reloaded by `refresh`.
class TrafficHistoryController final : public QObject {
    Q_OBJECT

public:
    explicit TrafficHistoryController(std::shared_ptr<TrafficHistoryChannel> channel, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TrafficHistoryController)

    [[nodiscard]] const AsyncValue<std::vector<TrafficHourPoint>>& value() const { return m_value; }
    // Loads again and publishes the list; a failure reaches the caller and keeps the last list.
    QCoro::Task<> refresh();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load();

    std::shared_ptr<TrafficHistoryChannel> m_channel;
    AsyncValue<std::vector<TrafficHourPoint>> m_value;
};

// The channel client; start-up overrides it with one on the engine's messenger.
extern const Provider<std::shared_ptr<TrafficHistoryChannel>> trafficHistoryChannelProvider;
// The controller for the rest of the run once used; its changes recompute its watchers.
extern const Provider<std::shared_ptr<TrafficHistoryController>> trafficHistoryProvider;

}  // namespace korvel
