#pragma once

#include "korvel/engine/channel_messenger.h"

#include <QHash>

namespace korvel::engine {

// The channel messenger: one handler per channel name; a call on a channel without a handler
// answers MissingPlugin.
class ChannelHub final : public ChannelMessenger {
public:
    void setMethodHandler(const QString& channel, MethodHandler handler) override;
    QCoro::Task<MethodResult> send(const QString& channel, MethodCall call) override;

    [[nodiscard]] bool hasHandler(const QString& channel) const { return m_handlers.contains(channel); }

private:
    QHash<QString, MethodHandler> m_handlers;
};

}  // namespace korvel::engine
