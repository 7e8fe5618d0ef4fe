#pragma once

#include "korvel/engine/channel_messenger.h"

#include <QHash>

#include <memory>

namespace korvel::engine {

// The channel messenger: one handler per channel name; a call on a channel without a handler
// answers MissingPlugin. A native side may answer after the hub is gone (a keychain job that ends
// after the window closed): such an answer reaches nobody, since whoever sent the call went with
// the engine that owned the hub.
class ChannelHub final : public ChannelMessenger {
public:
    void setMethodHandler(const QString& channel, MethodHandler handler) override;
    QCoro::Task<MethodResult> send(const QString& channel, MethodCall call) override;

    [[nodiscard]] bool hasHandler(const QString& channel) const { return m_handlers.contains(channel); }

private:
    QHash<QString, MethodHandler> m_handlers;
    // Watched by the calls in flight, which end unanswered once it has gone.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace korvel::engine
