#include "diagnostics/vpn_node_summary.h"

#include "link_text.h"

#include <algorithm>
#include <set>

namespace korvel::vpn {
namespace {

QString setOrDash(const std::optional<QString>& value)
{
    return value && !value->isEmpty() ? QStringLiteral("set") : QStringLiteral("-");
}

// Whether `text` holds one of the profile's secrets: a link can carry its password once
// percent-encoded in the user-info and once plain elsewhere.
bool carriesSecret(const VpnProfile& profile, const QString& text)
{
    for (const auto* secret : {&profile.uuid, &profile.password, &profile.hysteriaPassword, &profile.publicKey,
                               &profile.shortId, &profile.hysteriaObfsPassword}) {
        if (*secret && !(*secret)->isEmpty() && text.contains(**secret))
            return true;
    }
    return false;
}

// Short values are safe to show (they name modes); longer ones could be keys.
QString bounded(const VpnProfile& profile, const QString& value)
{
    return value.size() <= 32 && !carriesSecret(profile, value) ? value : QStringLiteral("set");
}

QString shortValue(const std::optional<link_text::UriParts>& uri, const VpnProfile& profile, const QString& name)
{
    const auto value = uri ? uri->nonEmptyParam(name) : std::nullopt;
    return value ? bounded(profile, *value) : QStringLiteral("-");
}

// What a parameter name is made of in the links that the parser reads ("obfs-password",
// "serviceName", "skip-cert-verify"); anything else in a name's place could be a secret.
bool looksLikeParameterName(const QString& name)
{
    constexpr qsizetype kLongestName = 32;
    if (name.isEmpty() || name.size() > kLongestName)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-' || c == u'.';
    });
}

// The distinct names of the query, sorted, each shown only when it looks like a parameter's name
// and holds none of the secrets; the others only counted, as "+<count>" after them.
QString queryKeys(const link_text::UriParts& uri, const VpnProfile& profile)
{
    std::set<QString> names;
    for (const auto& [name, value] : uri.query)
        names.insert(name);
    QStringList shown;
    qsizetype hidden = 0;
    for (const QString& name : names) {
        if (looksLikeParameterName(name) && !carriesSecret(profile, name))
            shown.append(name);
        else
            ++hidden;
    }
    if (hidden > 0)
        shown.append(QLatin1Char('+') + QString::number(hidden));
    return shown.join(QLatin1Char(','));
}

}  // namespace

QString vpnRemoteNodeSummary(const QString& link, const std::optional<ParsedVpnUri>& parsed)
{
    const auto uri = link_text::splitUri(link.trimmed());
    const QString scheme = uri && !uri->scheme.isEmpty() ? uri->scheme.left(16) : QStringLiteral("unknown");
    // What the parser refused is not known to be a host, a port or a query: an older whole-base64
    // shadowsocks link, for one, has its credentials where a host would be.
    if (!parsed)
        return QStringLiteral("scheme=%1 host=- port=- userinfo=- fragment=- query_keys=-").arg(scheme);
    // A vmess link without userinfo is one encoded payload: nothing in it is a URI host or port.
    const bool opaque = scheme == "vmess" && (!uri || uri->userInfo.isEmpty());
    const VpnProfile* profile = &parsed->profile();

    QString host = QStringLiteral("-");
    if (profile->host && !profile->host->isEmpty())
        host = *profile->host;
    else if (uri && !opaque && !uri->host.isEmpty())
        host = uri->host;
    QString port = QStringLiteral("-");
    if (profile->port)
        port = QString::number(*profile->port);
    else if (uri && !opaque && uri->port.value_or(0) != 0)
        port = QString::number(*uri->port);

    const QString keys = uri && !uri->query.empty() ? queryKeys(*uri, *profile) : QStringLiteral("-");
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("yes") : QStringLiteral("no"); };

    QString summary = QStringLiteral("scheme=%1 host=%2 port=%3 userinfo=%4 fragment=%5 query_keys=%6")
                          .arg(scheme, host, port, yesNo(uri && !uri->userInfo.isEmpty()),
                               yesNo(uri && uri->rawFragment && !uri->rawFragment->isEmpty()), keys);
    const QString alpn = profile->alpn && !profile->alpn->isEmpty()
        ? bounded(*profile, profile->alpn->join(QLatin1Char(',')))
        : QStringLiteral("-");
    const QString skip = profile->skipCertVerify
        ? (*profile->skipCertVerify ? QStringLiteral("true") : QStringLiteral("false"))
        : QStringLiteral("-");
    const QStringList items{
        QStringLiteral("parse=OK"),
        QStringLiteral("kind=") + diagnosticsLabel(parsed->kind()),
        QStringLiteral("type=") + shortValue(uri, *profile, QStringLiteral("type")),
        QStringLiteral("security=") + shortValue(uri, *profile, QStringLiteral("security")),
        QStringLiteral("fp=") + shortValue(uri, *profile, QStringLiteral("fp")),
        QStringLiteral("profile_host=") + setOrDash(profile->host),
        QStringLiteral("profile_port=") + (profile->port ? QString::number(*profile->port) : QStringLiteral("-")),
        QStringLiteral("sni=") + setOrDash(profile->sni),
        QStringLiteral("alpn=") + alpn,
        QStringLiteral("transport_path=") + setOrDash(profile->transportPath),
        QStringLiteral("transport_host=") + setOrDash(profile->transportHost),
        QStringLiteral("cipher=") + setOrDash(profile->cipher),
        QStringLiteral("flow=") + setOrDash(profile->flow),
        QStringLiteral("reality_pbk=") + setOrDash(profile->publicKey),
        QStringLiteral("reality_sid=") + setOrDash(profile->shortId),
        QStringLiteral("hy2_obfs=") + setOrDash(profile->hysteriaObfsType),
        QStringLiteral("hy2_obfs_password=") + setOrDash(profile->hysteriaObfsPassword),
        QStringLiteral("hy2_ports=") + setOrDash(profile->hysteriaPorts),
        QStringLiteral("skip_cert_verify=") + skip,
    };
    return summary + QLatin1Char(' ') + items.join(QLatin1Char(' '));
}

}  // namespace korvel::vpn
