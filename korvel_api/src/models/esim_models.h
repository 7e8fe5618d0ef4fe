#pragma once

#include "util/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvel {

// The eSIM back end has sent these objects in several shapes over time, so most fields accept
// several keys (snake_case and camelCase) and the first usable one wins. Readers never fail on a
// missing key; members marked as typed fail the read when present with another JSON type.

struct KorvelEsimPlan {
    QString id;
    std::optional<QString> whmcsProductId;
    std::optional<QString> planCode;
    std::optional<QString> name;
    std::optional<double> dataMb;
    bool unlimited = false;
    std::optional<qint64> validityDays;
    std::optional<qint64> priceCents;
    std::optional<QString> currency;
    std::optional<QString> priceDisplay;
    QStringList countries;
    QStringList regions;
    std::optional<QString> dataLabel;
    std::optional<QString> validityLabel;
    std::optional<QString> groupName;
    bool isTopup = false;
    bool voice = false;
    bool fiveG = false;
    bool hotspot = false;
    std::optional<QString> calls;
    QStringList carriers;

    [[nodiscard]] static KorvelEsimPlan fromJson(const Json& object);
};

struct KorvelEsimCatalog {
    std::vector<KorvelEsimPlan> plans;

    [[nodiscard]] static KorvelEsimCatalog fromJson(const Json& object);
};

struct KorvelEsimTopupList {
    std::vector<KorvelEsimPlan> topups;

    [[nodiscard]] static KorvelEsimTopupList fromJson(const Json& object);
};

struct KorvelEsimUsage {
    std::optional<double> totalMb;
    std::optional<double> usedMb;
    std::optional<double> usagePercent;
    std::optional<QString> snapshotAt;

    [[nodiscard]] static KorvelEsimUsage fromJson(const Json& object);
};

struct KorvelEsimUsageList {
    std::optional<KorvelEsimUsage> latest;
    std::vector<KorvelEsimUsage> history;

    [[nodiscard]] static KorvelEsimUsageList fromJson(const Json& object);
};

struct KorvelEsimQr {
    QString source;
    std::optional<QString> src;

    [[nodiscard]] static KorvelEsimQr fromJson(const Json& object);
    // The image data never reaches a log.
    [[nodiscard]] QString toString() const;
};

struct KorvelEsim {
    QString iccid;
    QString state = QStringLiteral("unknown");
    std::optional<qint64> id;
    std::optional<qint64> orderId;
    std::optional<QString> lpa;
    std::optional<QString> activationCode;
    std::optional<QString> smdpAddress;
    std::optional<KorvelEsimQr> qr;
    std::optional<QString> appleUniversalLink;
    std::optional<QString> phoneNumber;
    std::optional<QString> expiresAt;
    bool expired = false;
    std::optional<KorvelEsimUsage> usage;
    std::optional<QString> kycUrl;
    std::optional<QString> planName;
    std::optional<QString> country;
    QStringList countries;
    std::optional<QString> dataLabel;
    std::optional<double> dataTotalMb;
    std::optional<QString> regionName;

    [[nodiscard]] static KorvelEsim fromJson(const Json& object);
    // Log form: the ICCID appears only redacted.
    [[nodiscard]] QString toString() const;
};

struct KorvelEsimCheckout {
    QString checkoutUrl;
    std::optional<QString> reference;
    std::optional<QString> publishableKey;

    [[nodiscard]] static KorvelEsimCheckout fromJson(const Json& object);
};

}  // namespace korvel
