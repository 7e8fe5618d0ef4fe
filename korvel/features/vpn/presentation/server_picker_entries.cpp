/*
 * Turns one set of picker inputs (the search text, the node lists with their load states, and the
 * current picks) into a flat list of lines to show. buildPickerSections first runs each source
 * through its filter, then goes through the sections in a fixed order, adding a header followed by
 * rows, or by a single line that stands in for them. A row's index points into the filtered vector
 * returned beside the entries, so neither may be reordered or filtered again without the other. No
 * state is kept between calls, so changed inputs mean building the whole result again.
 */
#include "features/vpn/presentation/server_picker_entries.h"

#include "errors.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "vpn_errors.h"

#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <initializer_list>

namespace korvel {
namespace {

using Entry = PickerEntry;

const QString kDot = QStringLiteral(" \u00b7 ");
// A named object rather than a temporary, so that the badge loop can bind a reference to either
// this or a server's own protocol without copying a string.
const QString kNoProtocol;

// `lowered` must already be lower-cased: the filters do that once per call, while the fields are
// lowered here. With the query "DE" passed as "de", a field "Node-1" matches because it lowers to
// "node-1".
bool matches(const QString& lowered, std::initializer_list<QString> fields)
{
    if (lowered.isEmpty())
        return true;
    for (const QString& field : fields)
        if (field.toLower().contains(lowered))
            return true;
    return false;
}

Entry header(Entry::Section section, QString title, QString count, bool accent)
{
    return {.kind = Entry::Kind::header,
            .section = section,
            .title = std::move(title),
            .badge = std::move(count),
            .accent = accent};
}

Entry single(Entry::Kind kind, Entry::Section section, QString title = {}, QString subtitle = {})
{
    return {.kind = kind, .section = section, .title = std::move(title), .subtitle = std::move(subtitle)};
}

// "host:port" when there is a host, else the scheme upper-cased.
QString nodeSubtitle(const vpn::VpnNode& node)
{
    if (!node.host().isEmpty())
        return node.host() + QLatin1Char(':') + QString::number(node.port());
    return node.scheme().toUpper();
}

// Tests for an empty name without trimming it, so a caller that wants a blank name to count as
// unnamed trims it first, as the unreadable local rows do.
QString nodeTitle(const QString& name)
{
    return name.isEmpty() ? l10n::tr().vpn.locations.unnamedServer() : name;
}

// A server with host "h", port 443, network "tcp" and no TLS value gives "h:443 · TCP · NO-TLS";
// without a host the line starts at the network.
QString devSubtitle(const DevTestServer& server)
{
    QStringList parts;
    if (!server.host.isEmpty())
        parts.append(server.host + QLatin1Char(':') + QString::number(server.port));
    parts.append(server.network.toUpper());
    parts.append(server.tls.isEmpty() ? QStringLiteral("NO-TLS") : server.tls.toUpper());
    return parts.join(kDot);
}

// `before` brings its own trailing space: "No local servers match " with the query "de" gives: No
// local servers match "de".
QString quoted(const char* before, const QString& query)
{
    return QString::fromUtf8(before) + QLatin1Char('"') + query + QStringLiteral("\".");
}

// Marks the first and last line of a section's box.
void closeBox(QList<Entry>& entries, qsizetype from)
{
    for (qsizetype i = from; i < entries.size(); ++i) {
        entries[i].first = i == from;
        entries[i].last = i == entries.size() - 1;
    }
}

}  // namespace

std::vector<DevTestServer> filterDevServers(const std::vector<DevTestServer>& servers, bool devMode,
                                            const QString& query)
{
    std::vector<DevTestServer> kept;
    // Outside developer mode the result is empty whatever the query, which also drops the
    // section's header, since that depends on this list having items.
    if (!devMode)
        return kept;
    const QString lowered = query.toLower();
    for (const DevTestServer& server : servers)
        if (matches(lowered, {server.name, server.host, server.kind}))
            kept.push_back(server);
    return kept;
}

std::vector<LocalPickerNode> filterLocalNodes(const std::vector<LocalVpnNode>& nodes, const QString& query)
{
    std::vector<LocalPickerNode> kept;
    const QString lowered = query.toLower();
    for (const LocalVpnNode& stored : nodes) {
        std::optional<vpn::VpnNode> node;
        try {
            // Reading the link can throw. A FormatException leaves `node` empty and the loop goes
            // on; any other exception ends the whole filter.
            node = stored.toVpnNode();
        } catch (const vpn::FormatException&) {
            // Still listed, so that it can be deleted.
        }
        // A node whose link can't be read has no host or scheme to search, so its label alone
        // decides.
        const bool kept_ =
            node ? matches(lowered, {stored.label, node->host(), node->scheme()}) : matches(lowered, {stored.label});
        // The match is settled before this point because the move empties the local `node` of its
        // contents.
        if (kept_)
            kept.push_back({stored, std::move(node)});
    }
    return kept;
}

std::vector<vpn::VpnNode> filterAccountNodes(const std::vector<vpn::VpnNode>& nodes,
                                             const std::vector<LocalVpnNode>& stored, const QString& query)
{
    // Links are compared exactly, as whole strings, so two links to the same server that differ in
    // one character both stay listed.
    QSet<QString> storedLinks;
    for (const LocalVpnNode& node : stored)
        storedLinks.insert(node.rawUri);
    std::vector<vpn::VpnNode> kept;
    const QString lowered = query.toLower();
    for (const vpn::VpnNode& node : nodes)
        if (!storedLinks.contains(node.rawUri()) && matches(lowered, {node.name(), node.host(), node.scheme()}))
            kept.push_back(node);
    return kept;
}

std::vector<MeVpnNode> filterMeServers(const std::vector<MeVpnNode>& servers, const QString& query)
{
    // Skips the field tests and returns the full list in its order, the same result that matching
    // an empty query would give.
    if (query.isEmpty())
        return servers;
    std::vector<MeVpnNode> kept;
    const QString lowered = query.toLower();
    // An absent region, city or protocol is searched as an empty string, which can't contain the
    // non-empty query, so it neither matches nor needs a branch of its own.
    for (const MeVpnNode& server : servers)
        if (matches(lowered,
                    {server.region.value_or(QString()), server.city.value_or(QString()),
                     server.protocol.value_or(QString()), server.serverId}))
            kept.push_back(server);
    return kept;
}

QString meNodeLabel(const MeVpnNode& server)
{
    // Views of the trimmed parts: a list of a thousand servers copies nothing but the label.
    const QStringView region = server.region ? QStringView(*server.region).trimmed() : QStringView();
    const QStringView city = server.city ? QStringView(*server.city).trimmed() : QStringView();
    // A part made of spaces trims to nothing and counts as absent: region " Berlin " with city "
    // " gives "Berlin". The joined form is built from views into `server`, and becomes a string of
    // its own on return, while `server` still holds the characters.
    if (!region.isEmpty() && !city.isEmpty())
        return region % kDot % city;
    if (!region.isEmpty())
        return region.toString();
    if (!city.isEmpty())
        return city.toString();
    return server.serverId;
}

// `error` must not be null, as rethrowing a null pointer is undefined. Rethrowing is how the
// stored exception's type is recovered; the catch-all then keeps it from leaving the function.
ErrorNoticeCopy mapServicesError(std::exception_ptr error)
{
    const auto& texts = l10n::tr().vpn.locations.error;
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException& failure) {
        // A problem that carries a status picks the text by it: 401 asks for the session copy, 502
        // and 503 the unavailable copy, and 500, say, the general one. Other exceptions share that
        // general title but get the network body.
        const int status = failure.problem().status;
        if (status == 401)
            return {texts.sessionExpiredTitle(), texts.sessionExpiredBody()};
        if (status == 502 || status == 503)
            return {texts.unavailableTitle(), texts.unavailableBody()};
        return {texts.loadFailedTitle(), texts.loadFailedBody()};
    } catch (...) {
        return {texts.loadFailedTitle(), texts.loadFailedNetworkBody()};
    }
}

PickerSections buildPickerSections(const PickerInputs& in)
{
    const auto& texts = l10n::tr().vpn.locations;
    PickerSections out;
    QList<Entry>& entries = out.entries;

    const std::vector<LocalVpnNode> noNodes;
    // The reference may bind to `noNodes`, so that object has to be a local that lives to the end
    // of the function. An absent value and an empty list look the same from here on.
    const std::vector<LocalVpnNode>& stored = in.local.hasValue() ? in.local.value() : noNodes;
    out.dev = filterDevServers(in.devServers, in.devMode, in.query);
    out.local = filterLocalNodes(stored, in.query);
    // Passes the whole stored list, not the filtered `out.local`: an account node with a stored
    // link stays hidden even when the search has removed its local row.
    out.account =
        in.account.hasValue() ? filterAccountNodes(in.account.value(), stored, in.query) : std::vector<vpn::VpnNode>();
    // The account servers show only what their latest load gave: after a failure, the failure.
    const std::vector<MeVpnNode> noServers;
    const std::vector<MeVpnNode>& allServers = in.korvel.latestData() ? *in.korvel.latestData() : noServers;
    out.korvel = filterMeServers(allServers, in.query);

    // The smart tile.
    entries.append(header(Entry::Section::smart, texts.smartHeader(), {}, false));
    Entry smart = single(Entry::Kind::smart, Entry::Section::smart, texts.autoFastest());
    // The order of the cases matters. A server that passed the search wins over every load state,
    // and a first load still under way wins over being signed out. The last case leaves the face
    // at its default, idle.
    if (!out.korvel.empty()) {
        smart.smart = Entry::Smart::server;
        smart.subtitle = texts.currentlyPlan(meNodeLabel(out.korvel.front()));
        // Refers to the front of the filtered list, so the tile's choice follows the search as
        // well.
        smart.index = 0;
    } else if (in.korvel.isLoading() && !in.korvel.latestData()) {
        smart.smart = Entry::Smart::resolving;
        smart.subtitle = texts.resolvingBestServer();
    } else if (!in.signedIn) {
        smart.smart = Entry::Smart::signedOut;
        smart.subtitle = texts.signInToPick();
    } else {
        smart.subtitle = QStringLiteral("\u2014");
    }
    entries.append(smart);

    // The developer test servers.
    if (!out.dev.empty()) {
        entries.append(header(Entry::Section::dev, QStringLiteral("DEV \u00b7 TEST SERVERS"),
                              QString::number(out.dev.size()), true));
        const qsizetype from = entries.size();
        for (int i = 0; i < int(out.dev.size()); ++i) {
            const DevTestServer& server = out.dev[i];
            // An empty pickedDevId compares unequal to any id, so no row is selected then.
            entries.append({.kind = Entry::Kind::row,
                            .section = Entry::Section::dev,
                            .index = i,
                            .title = server.name.isEmpty() ? QStringLiteral("(no label)") : server.name,
                            .subtitle = devSubtitle(server),
                            .badge = server.kind.toUpper(),
                            .accent = true,
                            .selected = in.pickedDevId == server.id});
        }
        closeBox(entries, from);
    }

    // The nodes stored on this device.
    const bool localWaiting = in.local.isLoading() && stored.empty();
    // Tests the stored list before filtering, so a search without matches keeps the header, with a
    // count of 0 and the line saying so.
    if (!stored.empty() || in.local.isLoading() || in.local.hasError()) {
        entries.append(header(Entry::Section::local, QStringLiteral("MY SERVERS \u00b7 LOCAL"),
                              localWaiting ? QStringLiteral("\u2026") : QString::number(out.local.size()), true));
        const qsizetype from = entries.size();
        // A failure comes first and replaces the rows even when earlier nodes are still held. A
        // reload with nodes in hand isn't waiting, so their rows stay up instead of a spinner.
        if (in.local.hasError()) {
            entries.append(single(Entry::Kind::errorNotice, Entry::Section::local,
                                  QStringLiteral("Could not load local servers.")));
        } else if (localWaiting) {
            entries.append(single(Entry::Kind::spinner, Entry::Section::local));
        } else if (out.local.empty()) {
            entries.append(
                single(Entry::Kind::empty, Entry::Section::local, quoted("No local servers match ", in.query)));
        } else {
            for (int i = 0; i < int(out.local.size()); ++i) {
                const LocalPickerNode& local = out.local[i];
                Entry row{.kind = Entry::Kind::row,
                          .section = Entry::Section::local,
                          .index = i,
                          .accent = true,
                          .deletable = true};
                // Without a readable link, the subtitle and badge stay empty, but the row is still
                // deletable and can still be shown as selected, because that compares the stored
                // link's text.
                if (local.node) {
                    row.title = nodeTitle(local.node->name());
                    row.subtitle = nodeSubtitle(*local.node);
                    row.badge = local.node->scheme().toUpper();
                } else {
                    row.title = nodeTitle(local.stored.label.trimmed());
                }
                row.selected = in.selectedLink && *in.selectedLink == local.stored.rawUri;
                entries.append(row);
            }
        }
        closeBox(entries, from);
    }

    // The account's shadowsocks nodes.
    if (in.account.hasValue() && !in.account.value().empty()) {
        entries.append(header(Entry::Section::account, QStringLiteral("MY SERVERS \u00b7 ACCOUNT"),
                              QString::number(out.account.size()), true));
        const qsizetype from = entries.size();
        if (in.account.hasError()) {
            entries.append(single(Entry::Kind::errorNotice, Entry::Section::account,
                                  QStringLiteral("Could not load account servers.")));
        } else if (out.account.empty()) {
            entries.append(
                single(Entry::Kind::empty, Entry::Section::account, quoted("No account servers match ", in.query)));
        } else {
            for (int i = 0; i < int(out.account.size()); ++i) {
                const vpn::VpnNode& node = out.account[i];
                // The same selectedLink marks local and account rows. Since nodes with stored
                // links were filtered out above, one link can't be marked in both sections.
                entries.append({.kind = Entry::Kind::row,
                                .section = Entry::Section::account,
                                .index = i,
                                .title = nodeTitle(node.name()),
                                .subtitle = nodeSubtitle(node),
                                .badge = node.scheme().toUpper(),
                                .selected = in.selectedLink && *in.selectedLink == node.rawUri()});
            }
        }
        closeBox(entries, from);
    }

    // The account servers, always shown.
    const bool korvelWaiting = in.korvel.isLoading() && allServers.empty();
    entries.append(header(Entry::Section::korvel, texts.korvelServersHeader(),
                          korvelWaiting ? QStringLiteral("\u2026") : QString::number(out.korvel.size()), false));
    const qsizetype from = entries.size();
    // The error is tested before waiting and emptiness, because a failed load may leave no
    // servers, which would otherwise read as an ordinary empty list.
    if (in.korvel.hasError()) {
        const ErrorNoticeCopy copy = mapServicesError(in.korvel.error());
        entries.append(single(Entry::Kind::notice, Entry::Section::korvel, copy.title, copy.body));
    } else if (korvelWaiting) {
        entries.append(single(Entry::Kind::spinner, Entry::Section::korvel));
    } else if (out.korvel.empty()) {
        // Tells two empty results apart: no servers were loaded at all, or the search removed them
        // all.
        entries.append(single(Entry::Kind::empty, Entry::Section::korvel,
                              allServers.empty() ? texts.noSublinkServers() : texts.noServersMatch(in.query)));
    } else {
        // A list can hold a thousand servers over a handful of protocols: each badge is made once,
        // and found again by a look along the few made so far.
        QList<std::pair<QString, QString>> badges;
        // Makes room for the rows in one step, so the list need not grow repeatedly while they are
        // added.
        entries.reserve(entries.size() + qsizetype(out.korvel.size()) + 1);
        for (int i = 0; i < int(out.korvel.size()); ++i) {
            const MeVpnNode& server = out.korvel[i];
            const QString& protocol = server.protocol ? *server.protocol : kNoProtocol;
            auto badge = std::find_if(badges.cbegin(), badges.cend(),
                                      [&protocol](const auto& made) { return made.first == protocol; });
            if (badge == badges.cend()) {
                badges.append({protocol, protocol.isEmpty() ? QStringLiteral("\u2014") : protocol.toUpper()});
                // Appending can move the list's storage and so invalidate the iterator from the
                // search; it is taken afresh, at the new last pair, before use.
                badge = badges.cend() - 1;
            }
            entries.append({.kind = Entry::Kind::row,
                            .section = Entry::Section::korvel,
                            .index = i,
                            .title = meNodeLabel(server),
                            .subtitle = server.serverId,
                            .badge = badge->second,
                            .selected = in.pickedServerId && *in.pickedServerId == server.serverId});
        }
    }
    // Covers whichever branch ran: a lone notice, spinner or empty line becomes a box of its own.
    closeBox(entries, from);
    return out;
}

}  // namespace korvel
