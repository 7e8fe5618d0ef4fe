#include "dev_config.h"

#include "platform/preferences_store.h"

#include <QLoggingCategory>

namespace korvel {

Q_LOGGING_CATEGORY(lcSettings, "korvel.settings")

void KorvelDevConfig::loadFromPrefs(const PreferencesStore& prefs)
{
    s_devModeOverride = prefs.getBool(QLatin1String(kPrefKey));
}

QCoro::Task<bool> KorvelDevConfig::toggle(PreferencesStore& prefs)
{
    const bool next = !s_devModeOverride.value_or(false);
    s_devModeOverride = next;
    const QString key = QLatin1String(kPrefKey);
    try {
        co_await prefs.setBool(key, next);
    } catch (const std::exception& error) {
        // The switch stays flipped for this run; only its persistence failed.
        qCWarning(lcSettings, "[settings] developer mode not stored: %s", error.what());
    }
    co_return next;
}

}  // namespace korvel
