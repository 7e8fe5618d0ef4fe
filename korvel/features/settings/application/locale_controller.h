#pragma once

#include "state/async_value.h"
#include "state/provider_container.h"

#include "app_locale_utils.h"
#include "locale_settings.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class PreferencesStore;
using l10n::AppLocale;

// The user's language choice: a locale, and whether it is the device's because the user follows it.
struct KorvelLocalePrefs {
    AppLocale locale = AppLocale::en;
    bool followsSystem = true;

    friend bool operator==(const KorvelLocalePrefs&, const KorvelLocalePrefs&) = default;
};

// Keeps the language choice in the preferences and applies it to the locale settings: on its first
// build the stored choice (or the device's language), later the user's picks.
class KorvelLocaleController final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kPrefKey = "korvel.i18n.locale";
    static constexpr const char* kSystemMarker = "__system__";

    KorvelLocaleController(PreferencesStore& prefs, l10n::LocaleSettings& settings,
                           std::function<AppLocale()> deviceLocale, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(KorvelLocaleController)

    [[nodiscard]] const AsyncValue<KorvelLocalePrefs>& state() const { return m_state; }

    // Each sets the state at once, then switches the texts and stores the choice; failures reach
    // the caller after the state has changed.
    QCoro::Task<> setLocale(AppLocale locale);
    QCoro::Task<> useSystemLocale();

signals:
    void stateChanged();

private:
    QCoro::Task<> build();
    QCoro::Task<> apply(KorvelLocalePrefs prefs, QString stored);
    void setState(AsyncValue<KorvelLocalePrefs> state);

    PreferencesStore& m_prefs;
    l10n::LocaleSettings& m_settings;
    std::function<AppLocale()> m_deviceLocale;
    AsyncValue<KorvelLocalePrefs> m_state;
};

// The locale named in its own language, e.g. "Français"; its tag where the table has none.
[[nodiscard]] QString localeEndonym(AppLocale locale);
// The locale named in English, e.g. "French".
[[nodiscard]] QString localeEnglishName(AppLocale locale);
// The locale whose language tag is exactly `tag` (case-sensitive), if any.
[[nodiscard]] std::optional<AppLocale> parseLocaleTag(const QString& tag);

// The one locale controller of the run; its first read applies the stored choice.
extern const Provider<std::shared_ptr<KorvelLocaleController>> korvelLocaleProvider;

}  // namespace korvel
