#pragma once

#include "features/esim/application/esim_flag.h"
#include "features/esim/data/esim_market_plan.h"
#include "models/esim_models.h"
#include "state/async_value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <vector>

// What the eSIM home (owned cards, marketplace browse rows) and the plans of a region or country
// show, worked out from the back end's records and the built-in catalogue.
namespace korvel {

// Between the parts of a plan's line: " · ".
inline const QString kDot = QStringLiteral(" \u00b7 ");

// ---- Owned eSIMs ----

// Counts "active" and "installed" as sent (lower-cased, not trimmed).
[[nodiscard]] int activeEsimCount(const std::vector<KorvelEsim>& esims);
// An owned eSIM's name: country, single country, region, plan, then "korvel-<id>"; none without.
[[nodiscard]] std::optional<QString> ownedEsimName(const KorvelEsim& esim);
// Card title: the name, else the masked ICCID.
[[nodiscard]] QString ownedEsimTitle(const KorvelEsim& esim);
[[nodiscard]] QString formatIccid(const QString& iccid);
[[nodiscard]] bool ownedEsimShowsUsage(const KorvelEsim& esim);
// "expires in 3 days" and the like; none without a readable expiry.
[[nodiscard]] std::optional<QString> ownedEsimExpiresLabel(const std::optional<QString>& expiresAt,
                                                           const QDateTime& now, const QTimeZone& zone);

struct OwnedEsimCard {
    QString iccid;
    QString title;
    bool dataPhone = false;
    QString subLine;
    bool showUsage = false;
    QString activation;  // shown when the usage is not
    QString usageLine;
    QString percentLeft;
    double fraction = 0;  // of the bar, 0…1
    QString usageSemantics;
    QString phone;
    EsimFlagTile flag;
};
[[nodiscard]] OwnedEsimCard ownedEsimCard(const KorvelEsim& esim, const QDateTime& now, const QTimeZone& zone);

// ---- Marketplace ----

// The live catalogue when it has a value that no error has made stale; otherwise none, and the
// built-in plans stand in.
[[nodiscard]] const KorvelEsimCatalog* usableEsimCatalog(const AsyncValue<KorvelEsimCatalog>& catalog);
// The catalogue's plans without top-ups; the built-in catalogue when there is no catalogue.
[[nodiscard]] std::vector<EsimMarketPlan> esimMarketPlans(const KorvelEsimCatalog* catalog);

struct EsimBrowseRow {
    QString emoji;
    QString title;
    int count = 0;
    QString location;  // the route a tap opens
};
struct EsimBrowseList {
    QString label;  // the section label; empty with the empty note
    std::vector<EsimBrowseRow> rows;
    QString emptyNote;
};
// `needle` is the trimmed, lower-cased query.
[[nodiscard]] EsimBrowseList esimRegionRows(const std::vector<EsimMarketPlan>& plans, const QString& needle);
[[nodiscard]] EsimBrowseList esimCountryRows(const std::vector<EsimMarketPlan>& plans, const QString& needle);

// ---- Plans of a region or country ----

enum class EsimScopeKind { region, country };
enum class EsimPlanSort { priceAsc, priceDesc, dataAsc, dataDesc };

struct EsimPlanRow {
    EsimMarketPlan plan;                   // the cheapest of its group
    std::vector<EsimMarketPlan> variants;  // the group, cheapest first
    bool isBestValue = false;
};
// One row per `specKey` group, in the order of each group's first plan.
[[nodiscard]] std::vector<EsimPlanRow> esimPlanRows(std::vector<EsimMarketPlan> plans);
// The plan with the lowest price per gigabyte, when at least two have one.
[[nodiscard]] std::optional<QString> esimBestValuePlanId(const std::vector<EsimMarketPlan>& plans);
[[nodiscard]] qint64 esimPriceCents(const EsimMarketPlan& plan);

struct EsimScopeSection {
    QString label;  // empty for the region list, which has the count line instead
    int count = 0;
    std::vector<EsimPlanRow> rows;
};
struct EsimScopeView {
    QString title;
    QString emoji;
    bool voiceAvailable = false;
    QString countLine;
    std::vector<EsimScopeSection> sections;
    QString emptyText;  // set when no plan is left
};
[[nodiscard]] EsimScopeView esimScopeView(const std::vector<EsimMarketPlan>& plans, EsimScopeKind kind,
                                          const QString& scope, EsimPlanSort sort, bool voiceOnly);

// The price a plan is bought at, as shown wherever the user acts on it: its label, else its
// amount down to the cent ("$4.50", "$12").
[[nodiscard]] QString esimPlanPrice(const EsimMarketPlan& plan);
// The carriers of all variants (first appearance order), or the plan's own.
[[nodiscard]] QStringList esimRowCarriers(const EsimPlanRow& row);
// "A · B", or "A · B +2" for four.
[[nodiscard]] QString esimCarrierSummary(const QStringList& carriers);
[[nodiscard]] bool esimRowValiditiesDiffer(const EsimPlanRow& row);
[[nodiscard]] QString esimChipLabel(const EsimMarketCountry& country);
// The plan's country codes as the plan gives them.
[[nodiscard]] QStringList esimPlanCountryCodes(const EsimMarketPlan& plan);
// The regional-indicator pair of a two-letter A–Z code, else empty.
[[nodiscard]] QString esimFlagEmoji(const QString& code);

}  // namespace korvel
