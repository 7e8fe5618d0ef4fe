#pragma once

#include "models/devices_models.h"

#include <QCoroTask>

namespace korvel {

class AuthStorage;
class SystemInfo;

// This installation as the back end's device list knows it: a client device id kept in the
// keychain for good, and the platform facts.
class DeviceFingerprint final {
public:
    static constexpr char kPlatform[] = "macos";

    DeviceFingerprint(AuthStorage& storage, SystemInfo& systemInfo);

    // Makes and stores the client device id on first use; a failed write reaches the caller.
    [[nodiscard]] QCoro::Task<DeviceInput> resolve();

private:
    AuthStorage& m_storage;
    SystemInfo& m_systemInfo;
};

}  // namespace korvel
