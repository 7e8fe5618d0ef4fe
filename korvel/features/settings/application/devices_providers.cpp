#include "features/settings/application/devices_providers.h"

#include "api/shared_providers.h"
#include "errors.h"
#include "features/auth/application/auth_providers.h"
#include "features/auth/application/device_fingerprint_providers.h"
#include "features/settings/data/device_naming.h"

#include <functional>
#include <optional>

namespace korvel {

namespace {

// Registration first, so the list can tell which row is this installation. Only a refusal by the
// back end fails the call (a 401 then refreshes and repeats both steps); any other failure of the
// registration only loses the current session id.
QCoro::Task<DevicesSummary> registerAndList(std::shared_ptr<DevicesClient> client, DeviceInput device, QString name,
                                            QString accessToken)
{
    std::optional<QString> currentSid;
    try {
        auto registering =
            client->registerDevice(accessToken, device.appVersion, device.deviceId, name, device.platform);
        currentSid = co_await std::move(registering);
    } catch (const KorvelApiException&) {
        throw;
    } catch (const std::exception&) {
        // No usable answer: the list is shown without marking this installation.
    }
    auto listing = client->list(accessToken);
    const DevicesSummary listed = co_await std::move(listing);
    if (!currentSid)
        co_return listed;
    qint64 others = 0;
    for (const DeviceSession& session : listed.sessions)
        others += session.sid != *currentSid ? 1 : 0;
    co_return listed.copyWith(currentSid, others);
}

QCoro::Task<DevicesSummary> loadSummary(Ref ref)
{
    ref.watch(magicLinkSessionProvider);
    const std::shared_ptr<DevicesClient> client = ref.watch(devicesClientProvider);
    const std::shared_ptr<DeviceFingerprint> fingerprint = ref.watch(deviceFingerprintProvider);
    auto resolving = fingerprint->resolve();
    const DeviceInput device = co_await std::move(resolving);
    const QString name = composeDeviceName(device.platform, device.model);
    std::function<QCoro::Task<DevicesSummary>(QString)> call = [client, device, name](QString accessToken) {
        return registerAndList(client, device, name, std::move(accessToken));
    };
    auto running = withAutoRefresh<DevicesSummary>(std::move(ref), std::move(call));
    co_return co_await std::move(running);
}

QCoro::Task<QString> loadDeviceLabel(Ref ref)
{
    const std::shared_ptr<DeviceFingerprint> fingerprint = ref.watch(deviceFingerprintProvider);
    auto resolving = fingerprint->resolve();
    const DeviceInput device = co_await std::move(resolving);
    co_return composeDeviceLabel(device);
}

}  // namespace

QCoro::Task<bool> DevicesController::revoke(QString sid) const
{
    const std::shared_ptr<DevicesClient> client = m_ref.read(devicesClientProvider);
    std::function<QCoro::Task<bool>(QString)> call = [client, sid](QString accessToken) {
        return client->revoke(std::move(accessToken), sid);
    };
    auto revoking = withAutoRefresh<bool>(m_ref, std::move(call));
    const bool revoked = co_await std::move(revoking);
    m_ref.invalidate(devicesSummaryProvider);
    co_return revoked;
}

QCoro::Task<qint64> DevicesController::revokeOthers() const
{
    const std::shared_ptr<DevicesClient> client = m_ref.read(devicesClientProvider);
    const std::shared_ptr<DeviceFingerprint> fingerprint = m_ref.read(deviceFingerprintProvider);
    auto resolving = fingerprint->resolve();
    const DeviceInput device = co_await std::move(resolving);
    std::function<QCoro::Task<qint64>(QString)> call = [client, keep = device.deviceId](QString accessToken) {
        return client->revokeOthers(std::move(accessToken), keep);
    };
    auto revoking = withAutoRefresh<qint64>(m_ref, std::move(call));
    const qint64 revoked = co_await std::move(revoking);
    m_ref.invalidate(devicesSummaryProvider);
    co_return revoked;
}

const Provider<std::shared_ptr<DevicesClient>> devicesClientProvider{
    QStringLiteral("devicesClientProvider"), [](Ref) -> std::shared_ptr<DevicesClient> {
        throw UnimplementedError("override devicesClientProvider in main with the customer-panel BFF base URL");
    }};

const AsyncProvider<DevicesSummary> devicesSummaryProvider{QStringLiteral("devicesSummaryProvider"), &loadSummary};

const AsyncProvider<QString> currentDeviceLabelProvider{QStringLiteral("currentDeviceLabelProvider"), &loadDeviceLabel};

const Provider<std::shared_ptr<DevicesController>> devicesControllerProvider{
    QStringLiteral("devicesControllerProvider"), [](Ref ref) { return std::make_shared<DevicesController>(ref); }};

}  // namespace korvel
