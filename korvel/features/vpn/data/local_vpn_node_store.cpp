#include "features/vpn/data/local_vpn_node_store.h"

#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "util/backend_time.h"
#include "vpn_errors.h"

#include <QStringList>

#include <algorithm>

namespace korvel {
namespace {

[[noreturn]] void incomplete()
{
    throw vpn::FormatException(QStringLiteral("local VPN node row is incomplete"));
}

// The stored value as a list of texts; anything else reads as an empty list.
QStringList textsOf(const QString& stored)
{
    QStringList texts;
    try {
        const Json list = json::parse(stored.toUtf8());
        if (!list.is_array())
            return {};
        for (const Json& element : list) {
            if (!element.is_string())
                return {};
            texts.append(json::toQString(element.get<std::string>()));
        }
    } catch (const Json::exception&) {
        return {};
    }
    return texts;
}

}  // namespace

Json LocalVpnNode::toJson() const
{
    Json object = Json::object();
    object["id"] = json::toStd(id);
    object["label"] = json::toStd(label);
    object["rawUri"] = json::toStd(rawUri);
    object["createdAt"] = json::toStd(createdAt.toUTC().toString(Qt::ISODateWithMs));
    return object;
}

LocalVpnNode LocalVpnNode::fromJson(const Json& object)
{
    if (!object.is_object())
        incomplete();
    const auto id = json::optionalText(object, {"id"});
    const auto label = json::optionalText(object, {"label"});
    const auto rawUri = json::optionalText(object, {"rawUri"});
    const auto createdAtText = json::optionalText(object, {"createdAt"});
    if (!id || !label || !rawUri || !createdAtText)
        incomplete();
    const auto createdAt = parseBackendTimestamp(*createdAtText);
    if (!createdAt)
        incomplete();
    return {*id, *label, *rawUri, createdAt->toLocalTime()};
}

vpn::VpnNode LocalVpnNode::toVpnNode() const
{
    const vpn::VpnNode node = vpn::VpnNode::fromParsedVpnUri(vpn::parseVpnUri(rawUri));
    const QString name = label.trimmed();
    return name.isEmpty() ? node : node.withName(name);
}

SecureLocalVpnNodeStore::SecureLocalVpnNodeStore(std::shared_ptr<SecureStore> store,
                                                 std::shared_ptr<PreferencesStore> preferences)
    : m_store(std::move(store)), m_preferences(std::move(preferences))
{
}

QCoro::Task<std::vector<LocalVpnNode>> SecureLocalVpnNodeStore::read()
{
    const QString key = QLatin1String(kKey);
    auto reading = m_store->read(key);
    const std::optional<QString> stored = co_await std::move(reading);
    QStringList rows;
    if (stored) {
        rows = textsOf(*stored);
    } else if (const std::optional<QStringList> earlier = m_preferences->getStringList(key)) {
        // An earlier version kept the list in the preferences: move it over once.
        Json list = Json::array();
        for (const QString& row : *earlier)
            list.push_back(json::toStd(row));
        const QString text = QString::fromUtf8(json::serialize(list));
        auto writing = m_store->write(key, text);
        co_await std::move(writing);
        auto removing = m_preferences->remove(key);
        co_await std::move(removing);
        rows = *earlier;
    }

    std::vector<LocalVpnNode> nodes;
    for (const QString& row : rows) {
        try {
            LocalVpnNode node = LocalVpnNode::fromJson(json::parse(row.toUtf8()));
            static_cast<void>(vpn::parseVpnUri(node.rawUri));
            nodes.push_back(std::move(node));
        } catch (const std::exception&) {
            // A row that does not read is left out; the next write drops it.
        }
    }
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
    co_return nodes;
}

QCoro::Task<> SecureLocalVpnNodeStore::write(std::vector<LocalVpnNode> nodes)
{
    Json list = Json::array();
    for (const auto& node : nodes)
        list.push_back(json::toStd(QString::fromUtf8(json::serialize(node.toJson()))));
    const QString text = QString::fromUtf8(json::serialize(list));
    const QString key = QLatin1String(kKey);
    auto writing = m_store->write(key, text);
    co_await std::move(writing);
}

QCoro::Task<std::vector<LocalVpnNode>> SecureLocalVpnNodeStore::load()
{
    auto acquiring = m_lock.acquire();
    const StoreLock::Guard guard = co_await acquiring;
    auto reading = read();
    co_return co_await std::move(reading);
}

QCoro::Task<> SecureLocalVpnNodeStore::save(LocalVpnNode node)
{
    auto acquiring = m_lock.acquire();
    const StoreLock::Guard guard = co_await acquiring;
    auto reading = read();
    std::vector<LocalVpnNode> nodes = co_await std::move(reading);
    std::erase_if(nodes, [&](const LocalVpnNode& existing) { return existing.id == node.id; });
    nodes.insert(nodes.begin(), std::move(node));
    auto writing = write(std::move(nodes));
    co_await std::move(writing);
}

QCoro::Task<> SecureLocalVpnNodeStore::remove(QString id)
{
    auto acquiring = m_lock.acquire();
    const StoreLock::Guard guard = co_await acquiring;
    auto reading = read();
    std::vector<LocalVpnNode> nodes = co_await std::move(reading);
    std::erase_if(nodes, [&](const LocalVpnNode& existing) { return existing.id == id; });
    auto writing = write(std::move(nodes));
    co_await std::move(writing);
}

QCoro::Task<> ensureFixedTestVpnNode(LocalVpnNodeStore& store, QString fixedLink, Clock& clock)
{
    const QString link = fixedLink.trimmed();
    const QString id = QLatin1String(kFixedTestVpnNodeId);
    if (link.isEmpty()) {
        auto removing = store.remove(id);
        co_await std::move(removing);
        co_return;
    }
    if (!link.startsWith(QLatin1String("ss://")))
        throw vpn::FormatException(QStringLiteral("fixed test VPN node must use ss://"));
    static_cast<void>(vpn::parseVpnUri(link));

    const QString label = QString::fromUtf8(kFixedTestVpnNodeLabel);
    auto loading = store.load();
    const std::vector<LocalVpnNode> nodes = co_await std::move(loading);
    const auto fixed = std::find_if(nodes.begin(), nodes.end(), [&](const auto& node) { return node.id == id; });
    if (fixed != nodes.end() && fixed->rawUri == link && fixed->label == label)
        co_return;
    LocalVpnNode node{id, label, link, clock.currentDateTime()};
    auto saving = store.save(std::move(node));
    co_await std::move(saving);
}

}  // namespace korvel
