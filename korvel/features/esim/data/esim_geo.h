#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The eSIM back end describes a plan's coverage loosely (codes in any case, subdivisions, the
// worldwide marker "WW", free-text group and region names); these tables and total functions turn
// it into names, flags, regions and badges. Every function answers for every input.
namespace korvel {

struct EsimRegion {
    QString key;
    QString name;
    QString emoji;
    QStringList aliases;
};

// In display order; lookups take the first match.
[[nodiscard]] const std::vector<EsimRegion>& esimRegions();
[[nodiscard]] const QHash<QString, QString>& esimRegionBadges();
[[nodiscard]] const QHash<QString, QString>& esimCountryBadges();
[[nodiscard]] const QHash<QString, QString>& esimTerritorySovereigns();
[[nodiscard]] const QHash<QString, QString>& esimCountryNames();

// Trimmed (Unicode white space) and upper-cased.
[[nodiscard]] QString normaliseEsimCode(const QString& code);

[[nodiscard]] std::optional<EsimRegion> esimRegionByKey(const QString& key);
[[nodiscard]] std::optional<EsimRegion> regionOfGroupName(const std::optional<QString>& groupName);
[[nodiscard]] std::optional<EsimRegion> resolveRegionForPlan(const std::optional<QString>& groupName,
                                                             const QStringList& regions);
[[nodiscard]] QString resolveRegionBadge(const QStringList& countries, const std::optional<QString>& regionName);
[[nodiscard]] QString sovereignOfTerritory(const QString& code);
// The one sovereign country a coverage reduces to; empty when it spans several, is worldwide or
// holds an unreadable code. A usable preferred country wins over the list.
[[nodiscard]] QString anchorSovereignIso(const QStringList& countries,
                                         const std::optional<QString>& country = std::nullopt);
// A normalised code of the form "GB-SCT".
[[nodiscard]] bool isAlpha2Subdivision(const QString& code);
[[nodiscard]] QString esimCountryName(const QString& code);
// Regional-indicator pair of a two-letter code (a subdivision counts as its country), else "🌐".
[[nodiscard]] QString esimCountryFlag(const QString& code);

inline const QString kGlobeEmoji = QStringLiteral("\U0001F310");

}  // namespace korvel
