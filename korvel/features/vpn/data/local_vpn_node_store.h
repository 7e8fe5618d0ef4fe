#pragma once

#include "features/vpn/data/store_lock.h"
#include "share_link.h"
#include "util/clock.h"
#include "util/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace korvel {

class PreferencesStore;
class SecureStore;

// A server link stored on this device.
struct LocalVpnNode {
    QString id;
    QString label;
    QString rawUri;
    QDateTime createdAt;

    // "createdAt" as UTC ISO-8601.
    [[nodiscard]] Json toJson() const;
    // Throws vpn::FormatException "local VPN node row is incomplete" (or DataFormatError for a
    // member of another type); "createdAt" comes back in local time.
    [[nodiscard]] static LocalVpnNode fromJson(const Json& object);
    // The link as a node named by the trimmed label, or by the link's own name when that is blank.
    // Throws vpn::FormatException.
    [[nodiscard]] vpn::VpnNode toVpnNode() const;

    friend bool operator==(const LocalVpnNode&, const LocalVpnNode&) = default;
};

class LocalVpnNodeStore {
public:
    virtual ~LocalVpnNodeStore() = default;

    // Newest first; rows that do not read are left out.
    virtual QCoro::Task<std::vector<LocalVpnNode>> load() = 0;
    // Replaces the nodes with the same id and puts this one first.
    virtual QCoro::Task<> save(LocalVpnNode node) = 0;
    virtual QCoro::Task<> remove(QString id) = 0;
};

// The nodes in the keychain under "korvel.vpn.local_nodes.v1", as a JSON array of the nodes' JSON
// texts. The list that earlier versions kept under the same key in the preferences moves into the
// keychain at the first load.
class SecureLocalVpnNodeStore final : public LocalVpnNodeStore {
public:
    static constexpr char kKey[] = "korvel.vpn.local_nodes.v1";

    SecureLocalVpnNodeStore(std::shared_ptr<SecureStore> store, std::shared_ptr<PreferencesStore> preferences);

    QCoro::Task<std::vector<LocalVpnNode>> load() override;
    QCoro::Task<> save(LocalVpnNode node) override;
    QCoro::Task<> remove(QString id) override;

private:
    QCoro::Task<std::vector<LocalVpnNode>> read();
    QCoro::Task<> write(std::vector<LocalVpnNode> nodes);

    std::shared_ptr<SecureStore> m_store;
    std::shared_ptr<PreferencesStore> m_preferences;
    StoreLock m_lock;
};

// The fixed test node that a build can add to the device's nodes.
inline constexpr char kFixedTestVpnNodeId[] = "local_fixed_test_shadowsocks";
inline constexpr char kFixedTestVpnNodeLabel[] = "US \u00b7 Fixed SS test";

// Adds (or refreshes) the fixed test node for a non-empty `fixedLink`, removes it for an empty
// one. Throws vpn::FormatException when the link is not "ss://" or does not parse.
QCoro::Task<> ensureFixedTestVpnNode(LocalVpnNodeStore& store, QString fixedLink, Clock& clock = Clock::system());

}  // namespace korvel
