#pragma once

#include "features/vpn/data/store_lock.h"
#include "share_link.h"
#include "util/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace korvel {

class PreferencesStore;
class SecureStore;

enum class ActiveVpnSelectionKind { sublink, dev, service };

// "ActiveVpnSelectionKind.sublink".
[[nodiscard]] QString toString(ActiveVpnSelectionKind kind);

// The remembered server choice: a link (from a link body or a test server) or the account's service.
class ActiveVpnSelection final {
public:
    [[nodiscard]] static ActiveVpnSelection sublink(QString label, QString rawUri);
    [[nodiscard]] static ActiveVpnSelection dev(QString label, QString rawUri);
    [[nodiscard]] static ActiveVpnSelection service(QString label, qint64 serviceId);

    [[nodiscard]] ActiveVpnSelectionKind kind() const { return m_kind; }
    [[nodiscard]] const std::optional<QString>& rawUri() const { return m_rawUri; }
    [[nodiscard]] const std::optional<QString>& label() const { return m_label; }
    [[nodiscard]] std::optional<qint64> serviceId() const { return m_serviceId; }

    // The stored form: "kind", "rawUri", "label", "serviceId", absent values as null.
    [[nodiscard]] Json toJson() const;
    // Throws DataFormatError or vpn::FormatException when the stored form does not read or its
    // link does not parse.
    [[nodiscard]] static ActiveVpnSelection fromJson(const Json& object);

    // The link as a node named by the label (or the link's own name when the label is blank or is
    // the link itself); none without a link. Throws vpn::FormatException when the link does not parse.
    [[nodiscard]] std::optional<vpn::VpnNode> toVpnNode() const;

    friend bool operator==(const ActiveVpnSelection&, const ActiveVpnSelection&) = default;

private:
    ActiveVpnSelection(ActiveVpnSelectionKind kind, std::optional<QString> rawUri, std::optional<QString> label,
                       std::optional<qint64> serviceId);

    ActiveVpnSelectionKind m_kind;
    std::optional<QString> m_rawUri;
    std::optional<QString> m_label;
    std::optional<qint64> m_serviceId;
};

class ActiveVpnSelectionStore {
public:
    virtual ~ActiveVpnSelectionStore() = default;

    // None when nothing (readable) is remembered; an unreadable value is removed.
    virtual QCoro::Task<std::optional<ActiveVpnSelection>> load() = 0;
    virtual QCoro::Task<> save(ActiveVpnSelection selection) = 0;
    virtual QCoro::Task<> clear() = 0;
};

// The selection in the keychain under "korvel.vpn.active_selection.v1". A value that earlier
// versions kept under the same key in the preferences moves into the keychain at the first load.
class SecureActiveVpnSelectionStore final : public ActiveVpnSelectionStore {
public:
    static constexpr char kKey[] = "korvel.vpn.active_selection.v1";

    SecureActiveVpnSelectionStore(std::shared_ptr<SecureStore> store, std::shared_ptr<PreferencesStore> preferences);

    QCoro::Task<std::optional<ActiveVpnSelection>> load() override;
    QCoro::Task<> save(ActiveVpnSelection selection) override;
    QCoro::Task<> clear() override;

private:
    std::shared_ptr<SecureStore> m_store;
    std::shared_ptr<PreferencesStore> m_preferences;
    StoreLock m_lock;
};

}  // namespace korvel
