#include "router/route_table.h"

#include <QRegularExpression>
#include <QUrl>

namespace korvel {

namespace args {

namespace {

std::optional<int> decimal(const QVariant& value)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    const QString text = value.toString();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? std::optional<int>(number) : std::nullopt;
}

}  // namespace

RouteArguments pathParameters()
{
    return [](const RouteInputs& inputs) { return std::optional<QVariantMap>(inputs.params); };
}

RouteArguments integer(const QString& name)
{
    return [name](const RouteInputs& inputs) -> std::optional<QVariantMap> {
        const auto number = decimal(inputs.params.value(name));
        if (!number)
            return std::nullopt;
        return QVariantMap{{name, *number}};
    };
}

RouteArguments integerOrNone(const QString& name)
{
    const RouteArguments strict = integer(name);
    return [name, strict](const RouteInputs& inputs) -> std::optional<QVariantMap> {
        if (inputs.params.value(name).toString().isEmpty())
            return QVariantMap{};
        return strict(inputs);
    };
}

RouteArguments query(const QString& name)
{
    return [name](const RouteInputs& inputs) {
        return std::optional<QVariantMap>({{name, inputs.query.queryItemValue(name, QUrl::FullyDecoded)}});
    };
}

RouteArguments renamed(const QString& param, const QString& name, QVariantMap fixed)
{
    return [param, name, fixed](const RouteInputs& inputs) {
        QVariantMap arguments = fixed;
        arguments.insert(name, inputs.params.value(param));
        return std::optional<QVariantMap>(arguments);
    };
}

RouteArguments integerWithExtraText(const QString& param, const QString& name)
{
    return [param, name](const RouteInputs& inputs) -> std::optional<QVariantMap> {
        const auto number = decimal(inputs.params.value(param));
        if (!number)
            return std::nullopt;
        const QVariant text = inputs.extra.typeId() == QMetaType::QString ? inputs.extra : QVariant();
        return QVariantMap{{param, *number}, {name, text}};
    };
}

}  // namespace args

namespace {

constexpr int kVpn = int(ShellBranch::Vpn);
constexpr int kEsim = int(ShellBranch::Esim);
constexpr int kAffiliate = int(ShellBranch::Affiliate);
constexpr int kSettings = int(ShellBranch::Settings);

QList<RouteDefinition> buildRoutes()
{
    QList<RouteDefinition> routes;
    auto add = [&routes](QString path, QString screen, int branch, int parent = -1,
                         RouteArguments arguments = args::pathParameters()) {
        routes.append({std::move(path), std::move(screen), branch, parent, std::move(arguments)});
        return int(routes.size() - 1);
    };
    add("/", "Splash", kOutsideShell);
    add("/login/verify", "MagicLinkVerify", kOutsideShell, -1, args::query("token"));
    add("/onboard/welcome", "KorvelOnboardWelcome", kOutsideShell);
    add("/dev/vmess", "DevQuickVmess", kOutsideShell);

    add("/home", "KorvelVpnHome", kVpn);
    const int vpn = add("/vpn", "Vpn", kVpn);
    add("/vpn/locations", "KorvelLocations", kVpn, vpn);
    add("/vpn/local/add", "ByoAddServer", kVpn, vpn);
    add("/vpn/byo/add", "ByoAddServer", kVpn, vpn);

    const int esim = add("/esim", "KorvelEsim", kEsim);
    const int owned = add("/esim/owned/:iccid", "KorvelEsimLiveDetail", kEsim, esim);
    add("/esim/owned/:iccid/install", "KorvelOwnedEsimInstall", kEsim, owned);
    add("/esim/region/:region", "KorvelEsimScopePlans", kEsim, esim,
        args::renamed("region", "scope", {{"kind", "region"}}));
    add("/esim/country/:iso", "KorvelEsimScopePlans", kEsim, esim,
        args::renamed("iso", "scope", {{"kind", "country"}}));
    add("/esim/:plan_id", "KorvelEsimDetail", kEsim, esim, args::renamed("plan_id", "planId"));

    const int affiliate = add("/affiliate", "Affiliate", kAffiliate);
    add("/affiliate/enroll", "EnrollAffiliate", kAffiliate, affiliate);

    add("/more", "KorvelMoreHub", kSettings);
    add("/network", "NetworkAnalyzer", kSettings);
    add("/network-monitor", {}, kSettings);
    const int settings = add("/settings", "KorvelSettings", kSettings);
    add("/settings/notifications", "Notifications", kSettings, settings);
    add("/settings/language", "KorvelLanguage", kSettings, settings);
    add("/settings/appearance", "Appearance", kSettings, settings);
    add("/settings/account", "KorvelAccount", kSettings, settings);
    add("/settings/devices", "KorvelDevices", kSettings, settings);
    add("/settings/vpn-rules", "VpnSmartRouteRules", kSettings, settings);
    const int support = add("/settings/support", "KorvelSupport", kSettings, settings);
    add("/settings/support/ticket/:id", "KorvelTicketDetail", kSettings, support, args::integer("id"));
    add("/settings/profile/edit", "KorvelProfileEdit", kSettings, settings);
    add("/settings/vpn-diagnostics", "KorvelVpnDiagnostics", kSettings, settings);
    const int vault = add("/vault", "KorvelVault", kSettings);
    add("/vault/add", "KorvelVaultAdd", kSettings, vault);
    add("/vault/:id", "KorvelVaultItem", kSettings, vault, args::integerOrNone("id"));
    const int drive = add("/drive", "KorvelDrive", kSettings);
    add("/drive/volume/:id", "KorvelDriveFiles", kSettings, drive, args::integerWithExtraText("id", "volumeName"));
    const int mail = add("/mail", "KorvelMail", kSettings);
    add("/mail/compose", "KorvelMailCompose", kSettings, mail);
    const int messages = add("/mail/messages", "KorvelMailMessages", kSettings, mail);
    add("/mail/messages/:id", "KorvelMailMessage", kSettings, messages);
    add("/identity", "KorvelIdentity", kSettings);
    add("/agents", "KorvelAgents", kSettings);
    return routes;
}

QStringList segments(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The segments of a location's path, each decoded on its own: an encoded "/" inside a segment
// does not split it. A trailing "/" ends the path with an empty segment, so that "/vault/" names
// an entry with an empty id rather than the list.
QStringList decodedSegments(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    QStringList parts = segments(path);
    for (QString& part : parts)
        part = QUrl::fromPercentEncoding(part.toUtf8());
    if (!parts.isEmpty() && path.endsWith(QLatin1Char('/')))
        parts.append(QString());
    return parts;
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

// The parameters a route's own pattern names, and the location they fill it to.
std::pair<QVariantMap, QString> fill(const QString& pattern, const QVariantMap& params)
{
    QVariantMap own;
    QStringList parts = segments(pattern);
    for (QString& part : parts) {
        if (!part.startsWith(QLatin1Char(':')))
            continue;
        const QString name = part.mid(1);
        own.insert(name, params.value(name));
        part = QString::fromLatin1(QUrl::toPercentEncoding(params.value(name).toString()));
    }
    return {own, QLatin1Char('/') + parts.join(QLatin1Char('/'))};
}

}  // namespace

const QList<RouteDefinition>& RouteTable::routes()
{
    static const QList<RouteDefinition> table = buildRoutes();
    return table;
}

std::optional<RouteMatch> RouteTable::match(const QString& location, const QVariant& extra)
{
    const QUrl url(location);
    QVariantMap params;
    QStringList path = decodedSegments(url);
    auto chain = matchChain(routes(), path, params);
    // Where no route takes a parameter there, a trailing "/" is only a spelling of the path
    // without it ("/settings/").
    if (!chain && !path.isEmpty() && path.last().isEmpty()) {
        path.removeLast();
        chain = matchChain(routes(), path, params);
    }
    if (!chain)
        return std::nullopt;
    RouteMatch match;
    match.routes = *chain;
    match.branch = routes()[chain->last()].branch;
    for (int index : *chain) {
        const RouteDefinition& route = routes()[index];
        const bool leaf = index == chain->last();
        auto [own, pageLocation] = fill(route.path, params);
        const auto arguments =
            route.arguments({std::move(own), leaf ? QUrlQuery(url) : QUrlQuery(), leaf ? extra : QVariant()});
        if (!arguments)
            return std::nullopt;
        if (leaf && url.hasQuery())
            pageLocation += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
        match.pages.append({pageLocation, route.screen, *arguments});
    }
    return match;
}

QString RouteTable::location(const QString& pattern, const QVariantMap& params)
{
    return fill(pattern, params).second;
}

}  // namespace korvel
