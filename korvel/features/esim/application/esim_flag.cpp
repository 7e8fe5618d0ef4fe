/*
 * Decides what stands for an eSIM's or a plan's coverage. The country list is first reduced to a
 * single ISO code where possible, and resolveBadge looks for a region badge when that fails or
 * when a plan is regional. The tile's image path and emoji are both derived from the resulting
 * code.
 */
#include "features/esim/application/esim_flag.h"

#include "app_settings.h"
#include "features/esim/data/esim_geo.h"

#include <algorithm>

namespace korvel {

namespace {

std::optional<QString> resolveBadge(const QStringList& codes, bool forceBadge, const QString& isoCode,
                                    const std::optional<QString>& region)
{
    if (!isoCode.isEmpty() && !forceBadge)
        return std::nullopt;
    return resolveRegionBadge(codes, region);
}

}  // namespace

std::optional<QString> EsimFlagTile::vexilCode() const
{
    if (isoCode.isEmpty())
        return std::nullopt;
    // "US-HI" gives "us" and "FR" gives "fr". The size test comes first because at(2) needs a
    // third character.
    const QString code = isoCode.size() > 2 && isoCode.at(2) == QLatin1Char('-') ? isoCode.left(2) : isoCode;
    return code.toLower();
}

QString EsimFlagTile::emoji() const
{
    return esimCountryFlag(isoCode);
}

QUrl EsimFlagTile::imageUrl(const QUrl& host) const
{
    // Without a host a bare path would be read against the page's own location.
    const std::optional<QString> code = vexilCode();
    if (!code || host.isEmpty())
        return {};
    QUrl url = host;
    url.setPath(QStringLiteral("/w160/") + *code + QStringLiteral(".png"));
    return url;
}

EsimFlagTile esimFlagOfEsim(const KorvelEsim& esim)
{
    EsimFlagTile tile;
    tile.isoCode = anchorSovereignIso(esim.countries, esim.country);
    tile.badge = resolveBadge(esim.countries, false, tile.isoCode, esim.regionName);
    return tile;
}

EsimFlagTile esimFlagOfPlan(const QStringList& countryCodes, const std::optional<QString>& regionKey, bool isRegional)
{
    EsimFlagTile tile;
    // A regional plan shows its region even if its countries would reduce to one, so the code is
    // left empty.
    tile.isoCode = isRegional ? QString() : anchorSovereignIso(countryCodes);
    tile.badge = resolveBadge(countryCodes, isRegional, tile.isoCode, regionKey);
    return tile;
}

double esimFlagBadgeFontSize(double height)
{
    // A height of 30 gives 10.2; 20 gives 6.8, raised to 9; 40 gives 13.6, lowered to 12.
    return std::clamp(0.34 * height, 9.0, 12.0);
}

const Provider<QUrl> esimFlagHostProvider{
    QStringLiteral("esimFlagHostProvider"),
    [](Ref) { return QUrl(QStringLiteral("https://") + QLatin1String(settings::kFlagImageHost)); }};

}  // namespace korvel
