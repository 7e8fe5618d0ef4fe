#pragma once

#include "features/auth/data/auth_storage.h"
#include "features/auth/data/device_fingerprint.h"
#include "state/provider_container.h"

#include <memory>

namespace korvel {

// The older session's keychain entries and the client device id, on the shared keychain.
extern const Provider<std::shared_ptr<AuthStorage>> authStorageProvider;
// This installation's fingerprint, on authStorageProvider and the platform's device facts.
extern const Provider<std::shared_ptr<DeviceFingerprint>> deviceFingerprintProvider;

}  // namespace korvel
