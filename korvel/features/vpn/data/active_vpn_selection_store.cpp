#include "features/vpn/data/active_vpn_selection_store.h"

#include "features/vpn/data/share_link_label.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "vpn_errors.h"
#include "vpn_logging.h"

#include <QLoggingCategory>

namespace korvel {
namespace {

constexpr std::pair<ActiveVpnSelectionKind, const char*> kKindNames[] = {
    {ActiveVpnSelectionKind::sublink, "sublink"},
    {ActiveVpnSelectionKind::dev, "dev"},
    {ActiveVpnSelectionKind::service, "service"},
};

QString kindName(ActiveVpnSelectionKind kind)
{
    for (const auto& [value, name] : kKindNames) {
        if (value == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

Json optionalText(const std::optional<QString>& text)
{
    return text ? Json(json::toStd(*text)) : Json(nullptr);
}

}  // namespace

QString toString(ActiveVpnSelectionKind kind)
{
    return QStringLiteral("ActiveVpnSelectionKind.") + kindName(kind);
}

ActiveVpnSelection::ActiveVpnSelection(ActiveVpnSelectionKind kind, std::optional<QString> rawUri,
                                       std::optional<QString> label, std::optional<qint64> serviceId)
    : m_kind(kind), m_rawUri(std::move(rawUri)), m_label(std::move(label)), m_serviceId(serviceId)
{
}

ActiveVpnSelection ActiveVpnSelection::sublink(QString label, QString rawUri)
{
    return {ActiveVpnSelectionKind::sublink, std::move(rawUri), std::move(label), std::nullopt};
}

ActiveVpnSelection ActiveVpnSelection::dev(QString label, QString rawUri)
{
    return {ActiveVpnSelectionKind::dev, std::move(rawUri), std::move(label), std::nullopt};
}

ActiveVpnSelection ActiveVpnSelection::service(QString label, qint64 serviceId)
{
    return {ActiveVpnSelectionKind::service, std::nullopt, std::move(label), serviceId};
}

Json ActiveVpnSelection::toJson() const
{
    Json object = Json::object();
    object["kind"] = json::toStd(kindName(m_kind));
    object["rawUri"] = optionalText(m_rawUri);
    object["label"] = optionalText(m_label);
    object["serviceId"] = m_serviceId ? Json(*m_serviceId) : Json(nullptr);
    return object;
}

ActiveVpnSelection ActiveVpnSelection::fromJson(const Json& object)
{
    if (!object.is_object())
        throw DataFormatError("active VPN selection is not an object");
    const std::optional<QString> kindText = json::optionalText(object, {"kind"});
    std::optional<ActiveVpnSelectionKind> kind;
    for (const auto& [value, name] : kKindNames) {
        if (kindText && *kindText == QLatin1String(name))
            kind = value;
    }
    if (!kind)
        throw vpn::FormatException(QStringLiteral("active VPN selection kind is invalid"));
    std::optional<QString> label = json::optionalText(object, {"label"});

    if (*kind == ActiveVpnSelectionKind::service) {
        const std::optional<qint64> serviceId = json::optionalInteger(object, {"serviceId"});
        if (!serviceId)
            throw vpn::FormatException(QStringLiteral("active VPN service id is missing"));
        return {*kind, std::nullopt, std::move(label), serviceId};
    }
    std::optional<QString> rawUri = json::optionalText(object, {"rawUri"});
    if (!rawUri || rawUri->trimmed().isEmpty())
        throw vpn::FormatException(QStringLiteral("active VPN selection URI is missing"));
    static_cast<void>(vpn::parseVpnUri(*rawUri));
    return {*kind, std::move(rawUri), std::move(label), std::nullopt};
}

std::optional<vpn::VpnNode> ActiveVpnSelection::toVpnNode() const
{
    if (!m_rawUri || m_rawUri->trimmed().isEmpty())
        return std::nullopt;
    const QString link = m_rawUri->trimmed();
    const vpn::VpnNode node = vpn::VpnNode::fromParsedVpnUri(vpn::parseVpnUri(link));
    const QString label = m_label.value_or(QString()).trimmed();
    if (label.isEmpty())
        return node;
    // A label that is the link itself (an unnamed test server of an earlier version) would show
    // its secret.
    if (label == link)
        return node.name().trimmed().isEmpty() ? node.withName(shareLinkLabel(link)) : node;
    return node.withName(label);
}

SecureActiveVpnSelectionStore::SecureActiveVpnSelectionStore(std::shared_ptr<SecureStore> store,
                                                             std::shared_ptr<PreferencesStore> preferences)
    : m_store(std::move(store)), m_preferences(std::move(preferences))
{
}

QCoro::Task<std::optional<ActiveVpnSelection>> SecureActiveVpnSelectionStore::load()
{
    auto acquiring = m_lock.acquire();
    const StoreLock::Guard guard = co_await acquiring;
    const QString key = QLatin1String(kKey);

    auto reading = m_store->read(key);
    std::optional<QString> stored = co_await std::move(reading);
    if (!stored || stored->isEmpty()) {
        // An earlier version kept the selection in the preferences: move it over once.
        const std::optional<QString> earlier = m_preferences->getString(key);
        if (earlier && !earlier->isEmpty()) {
            auto writing = m_store->write(key, *earlier);
            co_await std::move(writing);
            auto removing = m_preferences->remove(key);
            co_await std::move(removing);
            stored = earlier;
        }
    }
    if (!stored || stored->isEmpty())
        co_return std::nullopt;

    try {
        co_return ActiveVpnSelection::fromJson(json::parse(stored->toUtf8()));
    } catch (const Json::exception&) {
        // The parser's message quotes the text, which holds the link.
        qCWarning(vpn::lcVpn).noquote() << "[vpn] remembered selection is not JSON, removed";
    } catch (const std::exception& error) {
        qCWarning(vpn::lcVpn).noquote() << "[vpn] remembered selection unreadable, removed:" << error.what();
    }
    try {
        auto removing = m_store->remove(key);
        co_await std::move(removing);
    } catch (const std::exception& error) {
        qCWarning(vpn::lcVpn).noquote() << "[vpn] could not remove the unreadable selection:" << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<> SecureActiveVpnSelectionStore::save(ActiveVpnSelection selection)
{
    auto acquiring = m_lock.acquire();
    const StoreLock::Guard guard = co_await acquiring;
    const QString text = QString::fromUtf8(json::serialize(selection.toJson()));
    const QString key = QLatin1String(kKey);
    auto writing = m_store->write(key, text);
    co_await std::move(writing);
}

QCoro::Task<> SecureActiveVpnSelectionStore::clear()
{
    auto acquiring = m_lock.acquire();
    const StoreLock::Guard guard = co_await acquiring;
    const QString key = QLatin1String(kKey);
    auto removing = m_store->remove(key);
    co_await std::move(removing);
    auto forgetting = m_preferences->remove(key);
    co_await std::move(forgetting);
}

}  // namespace korvel
