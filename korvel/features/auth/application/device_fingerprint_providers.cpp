#include "features/auth/application/device_fingerprint_providers.h"

#include "api/shared_providers.h"
#include "platform/platform_providers.h"

namespace korvel {

const Provider<std::shared_ptr<AuthStorage>> authStorageProvider{
    QStringLiteral("authStorageProvider"), [](Ref ref) {
        auto store = ref.watch(secureStoreProvider);
        // The storage keeps its keychain alive.
        return std::shared_ptr<AuthStorage>(new AuthStorage(*store), [store](AuthStorage* storage) { delete storage; });
    }};

const Provider<std::shared_ptr<DeviceFingerprint>> deviceFingerprintProvider{
    QStringLiteral("deviceFingerprintProvider"), [](Ref ref) {
        auto storage = ref.watch(authStorageProvider);
        auto systemInfo = ref.watch(systemInfoProvider);
        // The fingerprint keeps what it reads from alive.
        return std::shared_ptr<DeviceFingerprint>(
            new DeviceFingerprint(*storage, *systemInfo),
            [storage, systemInfo](DeviceFingerprint* fingerprint) { delete fingerprint; });
    }};

}  // namespace korvel
