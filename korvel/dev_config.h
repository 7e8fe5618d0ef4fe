#pragma once

#include <QCoroTask>

#include <optional>

namespace korvel {

class PreferencesStore;

// The developer-mode switch, loaded once at start-up and read synchronously (the router's guard
// of the diagnostics route reads it at every evaluation).
class KorvelDevConfig final {
public:
    KorvelDevConfig() = delete;

    static constexpr const char* kPrefKey = "korvel.dev_mode_override";

    [[nodiscard]] static std::optional<bool> devModeOverride() { return s_devModeOverride; }

    static void loadFromPrefs(const PreferencesStore& prefs);
    // Flips the override at once, then stores it; gives the new value.
    static QCoro::Task<bool> toggle(PreferencesStore& prefs);

private:
    static inline std::optional<bool> s_devModeOverride;
};

}  // namespace korvel
