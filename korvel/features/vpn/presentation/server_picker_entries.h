#pragma once

#include "features/vpn/data/dev_test_servers.h"
#include "features/vpn/data/local_vpn_node_store.h"
#include "models/vpn_models.h"
#include "share_link.h"
#include "state/async_value.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>
#include <vector>

// What the server picker lists: its sections filtered by the search, and the flat list of
// headers, rows and notices that the page draws.
namespace korvel {

// A stored node with the server its link reads as (none when the stored link no longer reads).
struct LocalPickerNode {
    LocalVpnNode stored;
    std::optional<vpn::VpnNode> node;
};

// The title and body of the notice that replaces the account servers when they fail to load.
struct ErrorNoticeCopy {
    QString title;
    QString body;

    friend bool operator==(const ErrorNoticeCopy&, const ErrorNoticeCopy&) = default;
};

// Each filter keeps an item when the query is empty or contained, ignoring case, in one of the
// item's fields; the query is not trimmed.
[[nodiscard]] std::vector<DevTestServer> filterDevServers(const std::vector<DevTestServer>& servers, bool devMode,
                                                          const QString& query);
[[nodiscard]] std::vector<LocalPickerNode> filterLocalNodes(const std::vector<LocalVpnNode>& nodes,
                                                            const QString& query);
// Also leaves out the nodes whose link is stored on this device: those show under the local ones.
[[nodiscard]] std::vector<vpn::VpnNode> filterAccountNodes(const std::vector<vpn::VpnNode>& nodes,
                                                           const std::vector<LocalVpnNode>& stored,
                                                           const QString& query);
[[nodiscard]] std::vector<MeVpnNode> filterMeServers(const std::vector<MeVpnNode>& servers, const QString& query);

// "<region> · <city>" of the trimmed parts that are present, else the server id.
[[nodiscard]] QString meNodeLabel(const MeVpnNode& server);
[[nodiscard]] ErrorNoticeCopy mapServicesError(std::exception_ptr error);

// One line of the picker's list; a list line takes it as one value.
struct PickerEntry {
    Q_GADGET
    QML_VALUE_TYPE(pickerEntry)

public:
    enum class Kind { header, smart, row, spinner, empty, notice, errorNotice };
    enum class Section { smart, dev, local, account, korvel };
    // The smart tile's faces.
    enum class Smart { server, resolving, signedOut, idle };

    Kind kind = Kind::header;
    Section section = Section::smart;
    // The picked item: its index in the section's filtered list.
    int index = -1;
    QString title;
    QString subtitle;
    // Header: the count at the right. Row: the badge.
    QString badge;
    // Header: drawn in the accent colour. Row: the badge in the accent colour.
    bool accent = false;
    bool selected = false;
    bool deletable = false;
    // Rows and notices of a section sit in one box: its first and last lines close it.
    bool first = true;
    bool last = true;
    Smart smart = Smart::idle;

    friend bool operator==(const PickerEntry&, const PickerEntry&) = default;
};

// Everything the list is drawn from.
struct PickerInputs {
    QString query;
    bool devMode = false;
    std::vector<DevTestServer> devServers;
    AsyncValue<std::vector<LocalVpnNode>> local;
    AsyncValue<std::vector<vpn::VpnNode>> account;
    AsyncValue<std::vector<MeVpnNode>> korvel;
    // The link of the picked link node, else of the remembered selection.
    std::optional<QString> selectedLink;
    std::optional<int> pickedDevId;
    std::optional<QString> pickedServerId;
    bool signedIn = false;
};

// The filtered sections, kept so that a tapped line finds its item.
struct PickerSections {
    std::vector<DevTestServer> dev;
    std::vector<LocalPickerNode> local;
    std::vector<vpn::VpnNode> account;
    std::vector<MeVpnNode> korvel;
    QList<PickerEntry> entries;
};

[[nodiscard]] PickerSections buildPickerSections(const PickerInputs& inputs);

}  // namespace korvel
