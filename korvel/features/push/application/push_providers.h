#pragma once

#include "features/push/data/push_repository.h"
#include "features/push/data/push_token_source.h"
#include "models/push_models.h"
#include "push_client.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace korvel {

// Registers this installation's push token for the signed-in user. It reads its collaborators
// from the container at each call.
class PushRegistrar final {
public:
    explicit PushRegistrar(Ref ref) : m_ref(std::move(ref)) {}

    // The registration, or none: when there is no token (nothing is sent), and silently when the
    // back end refuses, cannot be reached or the session is signed out. `userId` is the device id
    // sent; `locale` is sent only when not empty.
    [[nodiscard]] QCoro::Task<std::optional<PushDevice>> registerDevice(QString userId,
                                                                        std::optional<QString> locale) const;

private:
    Ref m_ref;
};

// The push platform of this system: always ios (the desktop included).
extern const Provider<PushPlatform> pushPlatformProvider;
// The native token source on ios, else the placeholder one.
extern const Provider<std::shared_ptr<const PushTokenSource>> pushTokenSourceProvider;
// Start-up overrides it.
extern const Provider<std::shared_ptr<PushClient>> pushClientProvider;
extern const Provider<std::shared_ptr<PushRegistrar>> pushRegistrarProvider;
// A new repository on every session notification.
extern const Provider<std::shared_ptr<PushRepository>> pushRepositoryProvider;
// The six categories in display order; the defaults while signed out or when the back end fails.
extern const AsyncProvider<PushPreferences> pushPreferencesProvider;

}  // namespace korvel
