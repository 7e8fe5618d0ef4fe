#pragma once

#include "platform/preferences_store.h"
#include "state/provider_container.h"

#include <memory>
#include <stdexcept>

namespace korvel {

// A shared service that start-up must put into the container.
class UnimplementedError final : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The preferences store opened at start-up.
inline const Provider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider{
    QStringLiteral("sharedPreferencesProvider"), [](Ref) -> std::shared_ptr<PreferencesStore> {
        throw UnimplementedError("override sharedPreferencesProvider in main with the bootstrapped instance");
    }};

}  // namespace korvel
