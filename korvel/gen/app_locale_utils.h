#pragma once

#include "gen/app_locale.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace korvel::l10n {

// The locale set: names, tags and the match of the device's preferred languages.
class AppLocaleUtils final {
public:
    static constexpr AppLocale baseLocale = AppLocale::en;

    [[nodiscard]] static QList<AppLocale> locales();
    // "AppLocale.frFr".
    [[nodiscard]] static QString toString(AppLocale locale);
    // "fr-FR"; "en" for the base.
    [[nodiscard]] static QString languageTag(AppLocale locale);
    [[nodiscard]] static QLocale uiLocale(AppLocale locale);
    [[nodiscard]] static bool isRightToLeft(AppLocale locale);

    // The locale that best matches the preferred languages (tags such as "fr-CA" or
    // "zh-Hant-TW"), tried in their order; `en` when none matches.
    [[nodiscard]] static AppLocale findDeviceLocale(const QStringList& preferredLanguages);
    // The same over the system's preferred languages.
    [[nodiscard]] static AppLocale findDeviceLocale();
};

}  // namespace korvel::l10n
