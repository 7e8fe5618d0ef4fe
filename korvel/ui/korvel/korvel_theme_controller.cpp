#include "ui/korvel/korvel_theme_controller.h"

namespace korvel::ui {

KorvelPrefs KorvelPrefs::fromStored(const std::optional<QString>& mode, const std::optional<QString>& tone)
{
    KorvelPrefs prefs;
    if (mode)
        prefs.mode = enumFromName<KorvelMode>(*mode).value_or(prefs.mode);
    if (tone)
        prefs.tone = enumFromName<KorvelTone>(*tone).value_or(prefs.tone);
    return prefs;
}

KorvelThemeController::KorvelThemeController(PreferencesStore& store, QObject* parent)
    : QObject(parent), m_store(store)
{
}

QCoro::Task<KorvelPrefs> KorvelThemeController::build()
{
    const KorvelPrefs prefs = KorvelPrefs::fromStored(m_store.getString(QString::fromLatin1(kModeKey)),
        m_store.getString(QString::fromLatin1(kToneKey)));
    m_value = prefs;
    emit valueChanged();
    co_return prefs;
}

QCoro::Task<> KorvelThemeController::setMode(KorvelMode mode)
{
    m_value = prefs().copyWith(mode);
    emit valueChanged();
    co_await m_store.setString(QString::fromLatin1(kModeKey), enumName(mode));
}

}  // namespace korvel::ui
