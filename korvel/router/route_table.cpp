#include "router/route_table.h"

#include <QHash>
#include <QUrl>

namespace korvel {
namespace {

constexpr int kVpn = int(ShellBranch::Vpn);
constexpr int kEsim = int(ShellBranch::Esim);
constexpr int kAffiliate = int(ShellBranch::Affiliate);
constexpr int kSettings = int(ShellBranch::Settings);

QList<RouteDefinition> buildRoutes()
{
    QList<RouteDefinition> routes;
    auto add = [&routes](QString path, QString screen, int branch, int parent = -1, ParamParse parse = ParamParse::Text) {
        routes.append({std::move(path), std::move(screen), branch, parent, parse});
        return int(routes.size() - 1);
    };
    add("/", "_Splash", kOutsideShell);
    add("/login/verify", "MagicLinkVerifyScreen", kOutsideShell);
    add("/onboard/welcome", "KorvelOnboardWelcomeScreen", kOutsideShell);
    add("/dev/vmess", "DevQuickVmessScreen", kOutsideShell);

    add("/home", "KorvelVpnHomeScreen", kVpn);
    const int vpn = add("/vpn", "VpnScreen", kVpn);
    add("/vpn/locations", "KorvelLocationsScreen", kVpn, vpn);
    add("/vpn/local/add", "ByoAddServerScreen", kVpn, vpn);
    add("/vpn/byo/add", "ByoAddServerScreen", kVpn, vpn);

    const int esim = add("/esim", "KorvelEsimScreen", kEsim);
    const int owned = add("/esim/owned/:iccid", "KorvelEsimLiveDetailScreen", kEsim, esim);
    add("/esim/owned/:iccid/install", "KorvelOwnedEsimInstallScreen", kEsim, owned);
    add("/esim/region/:region", "KorvelEsimScopePlansScreen", kEsim, esim);
    add("/esim/country/:iso", "KorvelEsimScopePlansScreen", kEsim, esim);
    add("/esim/:plan_id", "KorvelEsimDetailScreen", kEsim, esim);

    const int affiliate = add("/affiliate", "AffiliateScreen", kAffiliate);
    add("/affiliate/enroll", "EnrollAffiliateScreen", kAffiliate, affiliate);

    add("/more", "KorvelMoreHubScreen", kSettings);
    add("/network", "NetworkAnalyzerScreen", kSettings);
    add("/network-monitor", {}, kSettings);
    const int settings = add("/settings", "KorvelSettingsScreen", kSettings);
    add("/settings/notifications", "NotificationsScreen", kSettings, settings);
    add("/settings/language", "KorvelLanguageScreen", kSettings, settings);
    add("/settings/appearance", "AppearanceScreen", kSettings, settings);
    add("/settings/account", "KorvelAccountScreen", kSettings, settings);
    add("/settings/devices", "KorvelDevicesScreen", kSettings, settings);
    add("/settings/vpn-rules", "VpnSmartRouteRulesScreen", kSettings, settings);
    const int support = add("/settings/support", "KorvelSupportScreen", kSettings, settings);
    add("/settings/support/ticket/:id", "KorvelTicketDetailScreen", kSettings, support, ParamParse::Lenient);
    add("/settings/profile/edit", "KorvelProfileEditScreen", kSettings, settings);
    add("/settings/vpn-diagnostics", "KorvelVpnDiagnosticsScreen", kSettings, settings);
    const int vault = add("/vault", "KorvelVaultScreen", kSettings);
    add("/vault/add", "KorvelVaultAddScreen", kSettings, vault);
    add("/vault/:id", "KorvelVaultItemScreen", kSettings, vault, ParamParse::Strict);
    const int drive = add("/drive", "KorvelDriveScreen", kSettings);
    add("/drive/volume/:id", "KorvelDriveFilesScreen", kSettings, drive, ParamParse::Strict);
    const int mail = add("/mail", "KorvelMailScreen", kSettings);
    add("/mail/compose", "KorvelMailComposeScreen", kSettings, mail);
    const int messages = add("/mail/messages", "KorvelMailMessagesScreen", kSettings, mail);
    add("/mail/messages/:id", "KorvelMailMessageScreen", kSettings, messages);
    add("/identity", "KorvelIdentityScreen", kSettings);
    add("/agents", "KorvelAgentsScreen", kSettings);
    return routes;
}

QStringList segments(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Matches the pattern's segments against the path's; fills `params` with the named ones.
bool matchSegments(const QStringList& pattern, const QStringList& path, QVariantMap& params)
{
    if (pattern.size() != path.size())
        return false;
    QVariantMap found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i].startsWith(QLatin1Char(':')))
            found.insert(pattern[i].mid(1), path[i]);
        else if (pattern[i] != path[i])
            return false;
    }
    params = found;
    return true;
}

// The route chain (outermost first) that a path matches, children tried in table order.
std::optional<QList<int>> matchChain(const QList<RouteDefinition>& routes, const QStringList& path, QVariantMap& params)
{
    for (int i = 0; i < routes.size(); ++i) {
        if (!matchSegments(segments(routes[i].path), path, params))
            continue;
        QList<int> chain{i};
        for (int parent = routes[i].parent; parent >= 0; parent = routes[parent].parent)
            chain.prepend(parent);
        return chain;
    }
    return std::nullopt;
}

QString fill(const QString& pattern, const QVariantMap& params)
{
    QStringList parts = segments(pattern);
    for (QString& part : parts) {
        if (part.startsWith(QLatin1Char(':')))
            part = params.value(part.mid(1)).toString();
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

std::optional<int> parseDecimal(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The screen's arguments, as the table says each screen takes them.
std::optional<QVariantMap> argumentsFor(const RouteDefinition& route, const QVariantMap& params,
                                        const QUrlQuery& query, const QVariant& extra)
{
    QVariantMap arguments;
    if (route.screen == QLatin1String("MagicLinkVerifyScreen"))
        arguments.insert("token", query.queryItemValue("token", QUrl::FullyDecoded));
    if (route.path.endsWith(QLatin1String(":iccid")) || route.path.endsWith(QLatin1String(":iccid/install")))
        arguments.insert("iccid", params.value("iccid"));
    if (route.path == QLatin1String("/esim/region/:region"))
        arguments.insert({{"kind", "region"}, {"scope", params.value("region")}});
    if (route.path == QLatin1String("/esim/country/:iso"))
        arguments.insert({{"kind", "country"}, {"scope", params.value("iso")}});
    if (route.path == QLatin1String("/esim/:plan_id"))
        arguments.insert("planId", params.value("plan_id"));
    if (route.path == QLatin1String("/mail/messages/:id"))
        arguments.insert("id", params.value("id"));
    if (route.path == QLatin1String("/drive/volume/:id"))
        arguments.insert("volumeName", extra.typeId() == QMetaType::QString ? extra : QVariant());
    if (route.parse == ParamParse::Lenient)
        arguments.insert("id", parseDecimal(params.value("id").toString()).value_or(0));
    if (route.parse == ParamParse::Strict) {
        const auto id = parseDecimal(params.value("id").toString());
        if (!id)
            return std::nullopt;
        arguments.insert("id", *id);
    }
    return arguments;
}

}  // namespace

const QList<RouteDefinition>& RouteTable::routes()
{
    static const QList<RouteDefinition> table = buildRoutes();
    return table;
}

QString RouteTable::initialLocation(ShellBranch branch)
{
    switch (branch) {
    case ShellBranch::Vpn:
        return QStringLiteral("/home");
    case ShellBranch::Esim:
        return QStringLiteral("/esim");
    case ShellBranch::Affiliate:
        return QStringLiteral("/affiliate");
    case ShellBranch::Settings:
        break;
    }
    return QStringLiteral("/more");
}

QUrl RouteTable::pageUrl(const QString& screen)
{
    static const QHash<QString, QString> pages{
        {QStringLiteral("_Splash"), QStringLiteral("router/SplashPage.qml")},
        {QStringLiteral("MagicLinkVerifyScreen"), QStringLiteral("features/auth/presentation/MagicLinkVerifyPage.qml")},
    };
    return QUrl(QStringLiteral("qrc:/Korvel/") + pages.value(screen, QStringLiteral("router/PlaceholderScreen.qml")));
}

std::optional<RouteMatch> RouteTable::match(const QString& location, const QVariant& extra)
{
    const QUrl url(location);
    const QUrlQuery query(url);
    QVariantMap params;
    const auto chain = matchChain(routes(), segments(url.path()), params);
    if (!chain)
        return std::nullopt;
    RouteMatch match;
    match.routes = *chain;
    match.branch = routes()[chain->last()].branch;
    for (int index : *chain) {
        const RouteDefinition& route = routes()[index];
        const bool leaf = index == chain->last();
        const auto arguments = argumentsFor(route, params, query, leaf ? extra : QVariant());
        if (!arguments)
            return std::nullopt;
        QString pageLocation = fill(route.path, params);
        if (leaf && url.hasQuery())
            pageLocation += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
        match.pages.append({pageLocation, route.screen, *arguments});
    }
    return match;
}

}  // namespace korvel
