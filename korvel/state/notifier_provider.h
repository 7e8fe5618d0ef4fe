#pragma once

#include "state/provider_container.h"

#include <QObject>

#include <memory>

namespace korvel {

// For a provider that hands out a long-lived object with a `changed()` signal: gives the object of
// `instance` and recomputes the calling provider on each change, so its watchers hear of it.
template<typename Notifier>
std::shared_ptr<Notifier> watchNotifier(const Ref& ref, const Provider<std::shared_ptr<Notifier>>& instance)
{
    auto notifier = ref.watch(instance);
    const auto connection = QObject::connect(notifier.get(), &Notifier::changed, [ref] { ref.invalidateSelf(); });
    ref.onDispose([connection] { QObject::disconnect(connection); });
    return notifier;
}

}  // namespace korvel
