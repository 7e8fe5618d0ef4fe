#pragma once

#include "devices_client.h"
#include "models/devices_models.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace korvel {

// The devices screen's actions. It reads its collaborators from the container at each call.
class DevicesController final {
public:
    explicit DevicesController(Ref ref) : m_ref(std::move(ref)) {}

    // Revokes one device session; on success the summary reloads. Failures reach the caller.
    [[nodiscard]] QCoro::Task<bool> revoke(QString sid) const;
    // Revokes every session but this installation's; the number revoked. On success the summary
    // reloads. Failures reach the caller.
    [[nodiscard]] QCoro::Task<qint64> revokeOthers() const;

private:
    Ref m_ref;
};

// Start-up overrides it.
extern const Provider<std::shared_ptr<DevicesClient>> devicesClientProvider;
// Registers this installation, then lists the account's devices, marking this one. Signed out it
// fails with std::logic_error "BFF call attempted while signed out". Recomputed on every session
// notification.
extern const AsyncProvider<DevicesSummary> devicesSummaryProvider;
// How this installation is shown ("<model> · macOS <version>").
extern const AsyncProvider<QString> currentDeviceLabelProvider;
extern const Provider<std::shared_ptr<DevicesController>> devicesControllerProvider;

}  // namespace korvel
