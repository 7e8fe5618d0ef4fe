#include "features/auth/data/device_fingerprint.h"

#include "features/auth/data/auth_storage.h"
#include "platform/system_info.h"

#include <QUuid>

namespace korvel {

DeviceFingerprint::DeviceFingerprint(AuthStorage& storage, SystemInfo& systemInfo)
    : m_storage(storage), m_systemInfo(systemInfo)
{
}

QCoro::Task<DeviceInput> DeviceFingerprint::resolve()
{
    auto reading = m_storage.readClientDeviceId();
    std::optional<QString> deviceId = co_await std::move(reading);
    if (!deviceId || deviceId->isEmpty()) {
        deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto storing = m_storage.setClientDeviceId(*deviceId);
        co_await std::move(storing);
    }
    auto packaging = m_systemInfo.packageInfo();
    const PackageInfo package = co_await std::move(packaging);
    auto describing = m_systemInfo.deviceInfo();
    const DeviceInfo device = co_await std::move(describing);
    co_return DeviceInput{*deviceId, QString::fromLatin1(kPlatform), device.model, device.productVersion,
                          package.version};
}

}  // namespace korvel
