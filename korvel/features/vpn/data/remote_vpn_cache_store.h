#pragma once

#include "features/vpn/data/mobile_vpn_client.h"
#include "features/vpn/data/store_lock.h"
#include "models/vpn_models.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvel {

class SecureStore;

// One user's last fetched subscriptions and link bodies. Entries keep the stored document's order.
struct CachedRemoteVpnSnapshot {
    std::vector<KorvelVpnSubscription> subscriptions;
    // Subscription id → configuration.
    std::vector<std::pair<QString, KorvelVpnConfig>> configs;
    // Service id → link body.
    std::vector<std::pair<qint64, MobileSublink>> sublinks;
    QDateTime updatedAt;

    [[nodiscard]] bool isEmpty() const { return subscriptions.empty() && configs.empty() && sublinks.empty(); }
    [[nodiscard]] const MobileSublink* sublink(qint64 serviceId) const;

    // Tolerant of wrong member types; throws DataFormatError only for a sublink entry that does
    // not read.
    [[nodiscard]] static CachedRemoteVpnSnapshot fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
};

// The per-user cache of the account's VPN data, so reads can fall back to it when a fetch fails.
class RemoteVpnCacheStore {
public:
    virtual ~RemoteVpnCacheStore() = default;

    // None when the user has no readable document; never fails.
    virtual QCoro::Task<std::optional<CachedRemoteVpnSnapshot>> load(QString userId) = 0;
    // Keychain failures reach the caller; a keychain that cannot be read is never overwritten.
    virtual QCoro::Task<> replaceSubscriptions(std::vector<KorvelVpnSubscription> subscriptions, QString userId) = 0;
    virtual QCoro::Task<> replaceSublink(MobileSublink sublink, QString userId) = 0;
};

// The cache in the keychain: one JSON document per user under "korvel.vpn.remote_cache.v1.<user id>".
// Replacements of the document run one after another.
class SecureRemoteVpnCacheStore final : public RemoteVpnCacheStore {
public:
    static constexpr char kKeyPrefix[] = "korvel.vpn.remote_cache.v1";

    explicit SecureRemoteVpnCacheStore(std::shared_ptr<SecureStore> store, Clock& clock = Clock::system());

    [[nodiscard]] static QString keyFor(const QString& userId);

    QCoro::Task<std::optional<CachedRemoteVpnSnapshot>> load(QString userId) override;
    QCoro::Task<> replaceSubscriptions(std::vector<KorvelVpnSubscription> subscriptions, QString userId) override;
    QCoro::Task<> replaceSublink(MobileSublink sublink, QString userId) override;

private:
    // None for an absent or unreadable document; keychain failures pass.
    QCoro::Task<std::optional<CachedRemoteVpnSnapshot>> read(QString userId);
    QCoro::Task<> save(QString userId, CachedRemoteVpnSnapshot snapshot);

    std::shared_ptr<SecureStore> m_store;
    Clock& m_clock;
    StoreLock m_lock;
};

}  // namespace korvel
