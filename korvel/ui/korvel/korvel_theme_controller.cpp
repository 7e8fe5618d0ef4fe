#include "ui/korvel/korvel_theme_controller.h"

#include "api/shared_providers.h"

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

KorvelThemeController::KorvelThemeController(PreferencesStore& store, QObject* parent) : QObject(parent), m_store(store)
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

const Provider<std::shared_ptr<KorvelThemeController>> korvelThemeControllerProvider{
    QStringLiteral("korvelThemeControllerProvider"), [](Ref ref) {
        auto store = ref.watch(sharedPreferencesProvider);
        // The controller keeps the store it writes to.
        return std::shared_ptr<KorvelThemeController>(
            new KorvelThemeController(*store), [store](KorvelThemeController* controller) { delete controller; });
    }};

const AsyncProvider<KorvelPrefs> korvelThemeProvider{
    QStringLiteral("korvelThemeProvider"), [](Ref ref) -> QCoro::Task<KorvelPrefs> {
        const auto controller = ref.watch(korvelThemeControllerProvider);
        const auto connection =
            QObject::connect(controller.get(), &KorvelThemeController::valueChanged, [ref] { ref.invalidateSelf(); });
        ref.onDispose([connection] { QObject::disconnect(connection); });
        if (controller->value())
            co_return *controller->value();
        auto building = controller->build();
        co_return co_await std::move(building);
    }};

}  // namespace korvel::ui
