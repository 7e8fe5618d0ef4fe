// The share-link parser and the conversions into the core's configuration and into an XRay one.
//
// Properties: the parser fails only with its format error; whatever it accepts converts into the
// configuration or fails with that same error; the configuration text carries no control
// character; any link converts into an XRay configuration or fails with the format error;
// neither the parser's messages nor the log-safe summary show the user id or a password.
#include "fuzz_support.h"

#include "desktop/mihomo_config.h"
#include "diagnostics/vpn_node_summary.h"
#include "share_link.h"
#include "vpn_errors.h"
#include "xray/xray_config.h"

namespace {

using namespace korvel;
using namespace korvel::vpn;

// Secrets shorter than this are too likely to appear by chance in a fixed text ("vless", "tls").
constexpr int kShortest = 8;

// A secret that the link also carries in a public place (the host, a query value) may show there.
void expectHidden(const char* where, const QString& shown, const QString& link, const QString& host,
                  const std::optional<QString>& secret)
{
    if (!secret || secret->size() < kShortest || link.count(*secret) > 1 || host.contains(*secret))
        return;
    if (shown.contains(*secret))
        fuzz::broken(where, QStringLiteral("shows a secret"));
}

void checkConfiguration(const ParsedVpnUri& parsed)
{
    QString text;
    fuzz::expectOnly(
        "conversion",
        [&] {
            const auto document = MihomoConfigBuilder::build(
                singboxOutboundFromProfile(parsed.kind(), parsed.profile()), QStringLiteral("secret"));
            text = MihomoConfigBuilder::toYamlText(document);
        },
        fuzz::isOneOf<FormatException>);
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != u'\n')
            fuzz::broken("configuration", QStringLiteral("carries a control character"));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvel::fuzz::quiet();
    const QString link = fuzz::text(data, size);
    std::optional<ParsedVpnUri> parsed;
    try {
        parsed = parseVpnUri(link);
    } catch (const FormatException& error) {
        // The user-info part of a link holds the id or the password.
        const qsizetype start = link.indexOf(QLatin1String("://"));
        const qsizetype at = start < 0 ? -1 : link.indexOf(QLatin1Char('@'), start + 3);
        if (at > start + 3)
            expectHidden("parser message", error.message(), link, {}, link.mid(start + 3, at - start - 3));
    } catch (...) {
        fuzz::broken("parser", QStringLiteral("failed with an undocumented error type"));
    }

    const QString summary = vpnRemoteNodeSummary(link, parsed);
    if (parsed) {
        const VpnProfile& profile = parsed->profile();
        for (const auto& secret : {profile.uuid, profile.password, profile.hysteriaPassword, profile.publicKey,
                                   profile.hysteriaObfsPassword})
            expectHidden("summary", summary, link, profile.host.value_or(QString()), secret);
        checkConfiguration(*parsed);
    }
    fuzz::expectOnly(
        "xray configuration", [&] { static_cast<void>(xrayConfigText(link)); }, fuzz::isOneOf<FormatException>);
    fuzz::expectOnly(
        "vmess summary", [&] { static_cast<void>(VmessConfig::parse(link)); }, fuzz::isOneOf<FormatException>);
    return 0;
}
