#include "features/settings/application/locale_controller.h"

#include "api/shared_providers.h"
#include "platform/preferences_store.h"
#include "uncaught_errors.h"

#include <array>
#include <utility>

namespace korvel {
namespace {

struct LocaleNames {
    AppLocale locale;
    const char* native;
    const char* english;
};

constexpr std::array kLocaleNames{
    LocaleNames{AppLocale::en, "English", "English"},
    LocaleNames{AppLocale::arAe, "العربية (الإمارات)", "Arabic (UAE)"},
    LocaleNames{AppLocale::arEg, "العربية (مصر)", "Arabic (Egypt)"},
    LocaleNames{AppLocale::arIq, "العربية (العراق)", "Arabic (Iraq)"},
    LocaleNames{AppLocale::arOm, "العربية (عمان)", "Arabic (Oman)"},
    LocaleNames{AppLocale::arSa, "العربية (السعودية)", "Arabic (Saudi Arabia)"},
    LocaleNames{AppLocale::beBy, "Беларуская", "Belarusian"},
    LocaleNames{AppLocale::esEs, "Español (España)", "Spanish (Spain)"},
    LocaleNames{AppLocale::faIr, "فارسی", "Persian"},
    LocaleNames{AppLocale::frFr, "Français", "French"},
    LocaleNames{AppLocale::hiIn, "हिन्दी", "Hindi"},
    LocaleNames{AppLocale::idId, "Bahasa Indonesia", "Indonesian"},
    LocaleNames{AppLocale::itIt, "Italiano", "Italian"},
    LocaleNames{AppLocale::koKr, "한국어", "Korean"},
    LocaleNames{AppLocale::paPk, "پنجابی", "Punjabi"},
    LocaleNames{AppLocale::ptBr, "Português (Brasil)", "Portuguese (Brazil)"},
    LocaleNames{AppLocale::ptPt, "Português (Portugal)", "Portuguese (Portugal)"},
    LocaleNames{AppLocale::roRo, "Română", "Romanian"},
    LocaleNames{AppLocale::ruRu, "Русский", "Russian"},
    LocaleNames{AppLocale::taIn, "தமிழ்", "Tamil"},
    LocaleNames{AppLocale::thTh, "ไทย", "Thai"},
    LocaleNames{AppLocale::tkTm, "Türkmen", "Turkmen"},
    LocaleNames{AppLocale::trTr, "Türkçe", "Turkish"},
    LocaleNames{AppLocale::urPk, "اردو", "Urdu"},
    LocaleNames{AppLocale::uzUz, "Oʻzbekcha", "Uzbek"},
    LocaleNames{AppLocale::viVn, "Tiếng Việt", "Vietnamese"},
    LocaleNames{AppLocale::zhCn, "简体中文", "Chinese (Simplified)"},
    LocaleNames{AppLocale::zhTw, "繁體中文", "Chinese (Traditional)"},
};

const LocaleNames* namesOf(AppLocale locale)
{
    for (const auto& names : kLocaleNames) {
        if (names.locale == locale)
            return &names;
    }
    return nullptr;
}

}  // namespace

KorvelLocaleController::KorvelLocaleController(PreferencesStore& prefs, l10n::LocaleSettings& settings,
                                               std::function<AppLocale()> deviceLocale, QObject* parent)
    : QObject(parent), m_prefs(prefs), m_settings(settings), m_deviceLocale(std::move(deviceLocale))
{
    detach(build());
}

QCoro::Task<> KorvelLocaleController::build()
{
    const std::optional<QString> stored = m_prefs.getString(QLatin1String(kPrefKey));
    const bool followsSystem = !stored || *stored == QLatin1String(kSystemMarker);
    const std::optional<AppLocale> chosen = followsSystem ? std::nullopt : parseLocaleTag(*stored);
    const AppLocale locale = chosen.value_or(m_deviceLocale());
    try {
        co_await m_settings.setLocale(locale);
    } catch (...) {
        setState(AsyncValue<KorvelLocalePrefs>::error(std::current_exception()));
        co_return;
    }
    setState(AsyncValue<KorvelLocalePrefs>::data({locale, followsSystem}));
}

QCoro::Task<> KorvelLocaleController::setLocale(AppLocale locale)
{
    co_await apply({locale, false}, l10n::AppLocaleUtils::languageTag(locale));
}

QCoro::Task<> KorvelLocaleController::useSystemLocale()
{
    co_await apply({m_deviceLocale(), true}, QLatin1String(kSystemMarker));
}

QCoro::Task<> KorvelLocaleController::apply(KorvelLocalePrefs prefs, QString stored)
{
    setState(AsyncValue<KorvelLocalePrefs>::data(prefs));
    co_await m_settings.setLocale(prefs.locale);
    const QString key = QLatin1String(kPrefKey);
    co_await m_prefs.setString(key, stored);
}

void KorvelLocaleController::setState(AsyncValue<KorvelLocalePrefs> state)
{
    m_state = std::move(state);
    emit stateChanged();
}

QString localeEndonym(AppLocale locale)
{
    const auto* names = namesOf(locale);
    return names ? QString::fromUtf8(names->native) : l10n::AppLocaleUtils::languageTag(locale);
}

QString localeEnglishName(AppLocale locale)
{
    const auto* names = namesOf(locale);
    return names ? QString::fromUtf8(names->english) : l10n::AppLocaleUtils::languageTag(locale);
}

std::optional<AppLocale> parseLocaleTag(const QString& tag)
{
    for (AppLocale locale : l10n::AppLocaleUtils::locales()) {
        if (l10n::AppLocaleUtils::languageTag(locale) == tag)
            return locale;
    }
    return std::nullopt;
}

const Provider<std::shared_ptr<KorvelLocaleController>> korvelLocaleProvider{
    QStringLiteral("korvelLocaleProvider"), [](Ref ref) {
        auto prefs = ref.watch(sharedPreferencesProvider);
        return std::make_shared<KorvelLocaleController>(*prefs, l10n::LocaleSettings::instance(),
                                                        [] { return l10n::AppLocaleUtils::findDeviceLocale(); });
    }};

}  // namespace korvel
