#pragma once

#include "platform/method_channel.h"

namespace korvel {

// Asks the native side which proxy-core version it carries. The desktop has no native side for
// this channel, so there the call fails with MissingPluginException, which the diagnostics panel
// shows.
class XRayProbe final {
public:
    explicit XRayProbe(engine::ChannelMessenger& messenger);

    // The version text, "" when the native side answers nothing.
    QCoro::Task<QString> version() const;

private:
    MethodChannel m_channel;
};

}  // namespace korvel
