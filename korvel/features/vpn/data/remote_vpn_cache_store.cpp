#include "features/vpn/data/remote_vpn_cache_store.h"

#include "platform/secure_store.h"
#include "util/backend_time.h"
#include "vpn_logging.h"

#include <QLoggingCategory>

namespace korvel {
namespace {

Json optionalText(const std::optional<QString>& text)
{
    return text ? Json(json::toStd(*text)) : Json(nullptr);
}

Json textList(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(json::toStd(text));
    return list;
}

Json subscriptionJson(const KorvelVpnSubscription& subscription)
{
    Json object = Json::object();
    object["subId"] = json::toStd(subscription.subId);
    object["name"] = optionalText(subscription.name);
    object["enabled"] = subscription.enabled;
    object["expiresAt"] = optionalText(subscription.expiresAt);
    object["daysRemaining"] = subscription.daysRemaining ? Json(*subscription.daysRemaining) : Json(nullptr);
    object["expired"] = subscription.expired;
    object["locations"] = textList(subscription.locations);
    object["createdAt"] = optionalText(subscription.createdAt);
    return object;
}

Json configJson(const KorvelVpnConfig& config)
{
    Json object = Json::object();
    object["subId"] = json::toStd(config.subId);
    object["enabled"] = config.enabled;
    object["expiresAt"] = optionalText(config.expiresAt);
    object["uris"] = textList(config.uris);
    object["count"] = config.count;
    return object;
}

}  // namespace

const MobileSublink* CachedRemoteVpnSnapshot::sublink(qint64 serviceId) const
{
    for (const auto& [id, sublink] : sublinks) {
        if (id == serviceId)
            return &sublink;
    }
    return nullptr;
}

CachedRemoteVpnSnapshot CachedRemoteVpnSnapshot::fromJson(const Json& object)
{
    CachedRemoteVpnSnapshot snapshot;
    if (const auto it = object.find("subscriptions"); it != object.end() && it->is_array()) {
        for (const Json& row : *it) {
            if (row.is_object())
                snapshot.subscriptions.push_back(KorvelVpnSubscription::fromJson(row));
        }
    }
    if (const auto it = object.find("configs"); it != object.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            if (!value.is_object())
                continue;
            KorvelVpnConfig config = KorvelVpnConfig::fromJson(value);
            if (!config.subId.isEmpty())
                snapshot.configs.emplace_back(json::toQString(key), std::move(config));
        }
    }
    if (const auto it = object.find("sublinks"); it != object.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            bool ok = false;
            const qint64 serviceId = json::toQString(key).toLongLong(&ok);
            if (!ok || !value.is_object())
                continue;
            snapshot.sublinks.emplace_back(serviceId, MobileSublink::fromJson(value));
        }
    }
    snapshot.updatedAt = json::epoch();
    if (const auto it = object.find("updatedAt"); it != object.end() && it->is_string()) {
        if (const auto parsed = parseBackendTimestamp(json::toQString(it->get<std::string>())))
            snapshot.updatedAt = parsed->toLocalTime();
    }
    return snapshot;
}

Json CachedRemoteVpnSnapshot::toJson() const
{
    Json subscriptionRows = Json::array();
    for (const auto& subscription : subscriptions)
        subscriptionRows.push_back(subscriptionJson(subscription));
    Json configRows = Json::object();
    for (const auto& [id, config] : configs)
        configRows[json::toStd(id)] = configJson(config);
    Json sublinkRows = Json::object();
    for (const auto& [id, sublink] : sublinks)
        sublinkRows[std::to_string(id)] = sublink.toJson();

    Json object = Json::object();
    object["subscriptions"] = std::move(subscriptionRows);
    object["configs"] = std::move(configRows);
    object["sublinks"] = std::move(sublinkRows);
    object["updatedAt"] = json::toStd(updatedAt.toUTC().toString(Qt::ISODateWithMs));
    return object;
}

SecureRemoteVpnCacheStore::SecureRemoteVpnCacheStore(std::shared_ptr<SecureStore> store, Clock& clock)
    : m_store(std::move(store)), m_clock(clock)
{
}

QString SecureRemoteVpnCacheStore::keyFor(const QString& userId)
{
    return QLatin1String(kKeyPrefix) + QLatin1Char('.') + userId;
}

QCoro::Task<std::optional<CachedRemoteVpnSnapshot>> SecureRemoteVpnCacheStore::read(QString userId)
{
    // The keychain's operations take their key by reference: it must outlive the wait.
    const QString key = keyFor(userId);
    auto reading = m_store->read(key);
    const std::optional<QString> stored = co_await std::move(reading);
    if (!stored || stored->isEmpty())
        co_return std::nullopt;
    try {
        const Json document = json::parse(stored->toUtf8());
        if (document.is_object())
            co_return CachedRemoteVpnSnapshot::fromJson(document);
    } catch (const Json::exception&) {
        // The parser's message quotes the text, which holds share links.
        qCWarning(vpn::lcVpn).noquote() << "[vpn] remote cache is not JSON, ignored";
    } catch (const std::exception& error) {
        qCWarning(vpn::lcVpn).noquote() << "[vpn] remote cache unreadable, ignored:" << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<> SecureRemoteVpnCacheStore::save(QString userId, CachedRemoteVpnSnapshot snapshot)
{
    snapshot.updatedAt = m_clock.currentDateTime();
    const QString text = QString::fromUtf8(json::serialize(snapshot.toJson()));
    const QString key = keyFor(userId);
    auto writing = m_store->write(key, text);
    co_await std::move(writing);
}

QCoro::Task<std::optional<CachedRemoteVpnSnapshot>> SecureRemoteVpnCacheStore::load(QString userId)
{
    auto acquiring = m_lock.acquire();
    const StoreLock::Guard guard = co_await acquiring;
    try {
        auto reading = read(std::move(userId));
        co_return co_await std::move(reading);
    } catch (const std::exception& error) {
        qCWarning(vpn::lcVpn).noquote() << "[vpn] remote cache not readable:" << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<> SecureRemoteVpnCacheStore::replaceSubscriptions(std::vector<KorvelVpnSubscription> subscriptions,
                                                              QString userId)
{
    auto acquiring = m_lock.acquire();
    const StoreLock::Guard guard = co_await acquiring;
    auto reading = read(userId);
    std::optional<CachedRemoteVpnSnapshot> loaded = co_await std::move(reading);
    CachedRemoteVpnSnapshot snapshot = loaded ? std::move(*loaded) : CachedRemoteVpnSnapshot{};
    snapshot.subscriptions = std::move(subscriptions);
    auto saving = save(std::move(userId), std::move(snapshot));
    co_await std::move(saving);
}

QCoro::Task<> SecureRemoteVpnCacheStore::replaceSublink(MobileSublink sublink, QString userId)
{
    auto acquiring = m_lock.acquire();
    const StoreLock::Guard guard = co_await acquiring;
    auto reading = read(userId);
    std::optional<CachedRemoteVpnSnapshot> loaded = co_await std::move(reading);
    CachedRemoteVpnSnapshot snapshot = loaded ? std::move(*loaded) : CachedRemoteVpnSnapshot{};
    bool replaced = false;
    for (auto& [id, existing] : snapshot.sublinks) {
        if (id == sublink.serviceId) {
            existing = sublink;
            replaced = true;
        }
    }
    if (!replaced)
        snapshot.sublinks.emplace_back(sublink.serviceId, sublink);
    auto saving = save(std::move(userId), std::move(snapshot));
    co_await std::move(saving);
}

}  // namespace korvel
