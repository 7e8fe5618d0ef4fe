#include "features/vpn/data/share_link_label.h"

#include "link_text.h"
#include "share_link.h"
#include "vpn_errors.h"

namespace korvel {

QString shareLinkLabel(const QString& link)
{
    const QString trimmed = link.trimmed();
    try {
        const vpn::ParsedVpnUri parsed = vpn::parseVpnUri(trimmed);
        if (!parsed.remark().trimmed().isEmpty())
            return parsed.remark().trimmed();
        const vpn::VpnProfile& profile = parsed.profile();
        if (profile.host && !profile.host->isEmpty()) {
            return QStringLiteral("%1 \u00b7 %2:%3")
                .arg(vpn::schemeLabel(parsed.kind()), *profile.host, QString::number(profile.port.value_or(0)));
        }
        return vpn::schemeLabel(parsed.kind()) + QStringLiteral(" link");
    } catch (const vpn::FormatException&) {
    }
    // An unreadable link: its remark when it has one; nothing else of it is safe to show.
    const qsizetype hash = trimmed.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        if (const auto remark = vpn::link_text::percentDecode(trimmed.mid(hash + 1));
            remark && !remark->trimmed().isEmpty())
            return remark->trimmed();
    }
    const qsizetype colon = trimmed.indexOf(QLatin1String("://"));
    const QString scheme = colon > 0 ? trimmed.left(colon).toLower() : QString();
    return scheme.isEmpty() ? QStringLiteral("link") : scheme + QStringLiteral(" link");
}

}  // namespace korvel
