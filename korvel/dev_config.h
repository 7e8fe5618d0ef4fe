#pragma once

#include "state/state_provider.h"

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

// The observable developer-mode flag that screens watch; it starts from the override, and the
// settings' version line sets it after a toggle.
inline const StateProvider<bool> devModeProvider{
    QStringLiteral("devModeProvider"), [](Ref) { return KorvelDevConfig::devModeOverride().value_or(false); }};

}  // namespace korvel
