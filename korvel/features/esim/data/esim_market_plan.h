#pragma once

#include "models/esim_models.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvel {

enum class EsimMarketKind { dataOnly, dataPhone };

// "EsimMarketKind.dataOnly" / "EsimMarketKind.dataPhone".
[[nodiscard]] QString toString(EsimMarketKind kind);

struct EsimMarketCountry {
    QString code;  // as the catalogue gives it
    QString name;

    bool operator==(const EsimMarketCountry&) const = default;
};

// The marketplace's view of one sellable plan: built from a catalogue plan (missing pieces filled
// with fallbacks) or taken from the built-in catalogue shown when the live one cannot load.
struct EsimMarketPlan {
    QString id;
    std::optional<QString> whmcsProductId;
    std::optional<QString> planCode;
    QString title;
    QString flag;
    QString dataLabel;
    int validityDays = 0;
    qint64 priceUsd = 0;
    std::optional<QString> priceLabel;
    std::optional<qint64> priceCents;
    EsimMarketKind kind = EsimMarketKind::dataOnly;
    bool isRegional = false;
    std::vector<EsimMarketCountry> countries;
    std::optional<int> countryCount;
    std::optional<double> dataMb;
    bool fiveG = false;
    bool hotspot = false;
    std::optional<QString> calls;
    QStringList carriers;
    std::optional<QString> groupName;
    std::optional<QString> regionKey;

    [[nodiscard]] static EsimMarketPlan fromBff(const KorvelEsimPlan& plan);

    // What lists and headers show: a single-country plan reads "<country> <data>".
    [[nodiscard]] QString displayTitle() const;
    // Currency units per gigabyte; none without a price or a data amount.
    [[nodiscard]] std::optional<double> pricePerGb() const;
    // Equal for the carrier variants of one offer (same data, kind and coverage).
    [[nodiscard]] QString specKey() const;
    // `countryCount`, else the number of listed countries.
    [[nodiscard]] int countryTotal() const;
    // The code a purchase sends: the plan code when there is one (even empty), else the id.
    [[nodiscard]] QString purchaseCode() const;
};

// The built-in catalogue, in display order.
[[nodiscard]] const std::vector<EsimMarketPlan>& kEsimStaticPlans();
[[nodiscard]] std::optional<EsimMarketPlan> lookupStaticEsimPlan(const QString& id);

// The first run of decimal digits in a label ("30 days" gives 30).
[[nodiscard]] std::optional<int> daysFromLabel(const std::optional<QString>& label);
// "1.5 GB" / "2 GB" from 1536 / 2048 MB, "500 MB" below a gigabyte.
[[nodiscard]] QString dataLabelFromMb(double mb);

}  // namespace korvel
