#pragma once

#include "state/provider_container.h"

#include <QObject>

namespace korvel {

// Lets a view model expose a provider to QML: it listens for as long as it lives and emits
// changed() whenever the provider's value changes (or a synchronous provider fails); the view
// model then reads the new value from the container and emits its own property signal.
class ProviderWatcher final : public QObject {
    Q_OBJECT
public:
    template<typename K>
    ProviderWatcher(ProviderContainer& container, const BasicProvider<K>& provider, QObject* parent = nullptr)
        : QObject(parent), m_subscription(container.listen(provider, [this](const auto&) { emit changed(); },
                                                           {.onError = [this](std::exception_ptr) { emit changed(); }}))
    {
    }
    Q_DISABLE_COPY_MOVE(ProviderWatcher)

signals:
    void changed();

private:
    ProviderSubscription m_subscription;
};

}  // namespace korvel
