#pragma once

#include "models/esim_models.h"
#include "state/provider_container.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The tile that stands for an eSIM's or a plan's coverage: one sovereign country's flag image (its
// emoji while loading or when the image fails), else a pill with the region badge.
namespace korvel {

struct EsimFlagTile {
    QString isoCode;               // empty when the coverage reduces to no single sovereign
    std::optional<QString> badge;  // set exactly when the pill shows

    // The image path's code: the country part of a subdivision, lower case; none without a code.
    [[nodiscard]] std::optional<QString> vexilCode() const;
    [[nodiscard]] QString emoji() const;
    // The flag image at `host`: "/w160/<code>.png"; empty for the badge pill or without a host.
    [[nodiscard]] QUrl imageUrl(const QUrl& host) const;
};

[[nodiscard]] EsimFlagTile esimFlagOfEsim(const KorvelEsim& esim);
[[nodiscard]] EsimFlagTile esimFlagOfPlan(const QStringList& countryCodes, const std::optional<QString>& regionKey,
                                          bool isRegional);
// The pill's font size: a third of the tile's height, held to 9…12.
[[nodiscard]] double esimFlagBadgeFontSize(double height);

// The flag-image service's scheme and host (settings::kFlagImageHost); tests point it elsewhere.
extern const Provider<QUrl> esimFlagHostProvider;

}  // namespace korvel
