#pragma once

#include "korvel/engine/plugin_registry.h"

#include <array>

namespace korvel::runner {

struct PluginEntry {
    const char* key;
    // Null for a plug-in that only takes its registrar (nothing to register on the desktop).
    void (*registerWith)(engine::PluginRegistrar& registrar);
};

// The plug-ins in their fixed registration order.
[[nodiscard]] const std::array<PluginEntry, 15>& generatedPlugins();

// Registers every plug-in's native side, one after the other; each registrar is released
// before the next key is asked for.
void RegisterGeneratedPlugins(engine::PluginRegistry& registry);

inline void registerGeneratedPlugins(engine::PluginRegistry& registry)
{
    RegisterGeneratedPlugins(registry);
}

}  // namespace korvel::runner
