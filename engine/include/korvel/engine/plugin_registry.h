#pragma once

#include "korvel/engine/channel_messenger.h"

#include <QString>

#include <memory>

namespace korvel::engine {

// Handed to one plug-in so it can register its native side.
class PluginRegistrar {
public:
    virtual ~PluginRegistrar() = default;
    [[nodiscard]] virtual ChannelMessenger& messenger() = 0;
};

// Hands out one registrar per plug-in key.
class PluginRegistry {
public:
    virtual ~PluginRegistry() = default;
    [[nodiscard]] virtual std::unique_ptr<PluginRegistrar> registrarForPlugin(const QString& key) = 0;
};

}  // namespace korvel::engine
