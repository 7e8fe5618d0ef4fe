#include "features/push/presentation/notifications_view_model.h"

#include "errors.h"
#include "features/push/application/push_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/action_state.h"
#include "uncaught_errors.h"

namespace korvel {
namespace {

const ScreenRegistration kNotificationsScreen{{
    .id = QStringLiteral("Notifications"),
    .folder = QStringLiteral("features/push/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new NotificationsViewModel(context.container, context.page);
    },
}};

// How a save ended: its failure, or null. (A task cannot carry an exception_ptr as its value.)
struct SaveOutcome {
    std::exception_ptr error;
};

QCoro::Task<SaveOutcome> save(std::shared_ptr<PushRepository> repository, PushCategoryPreference preference)
{
    try {
        auto saving = repository->updatePreferences({preference});
        co_await std::move(saving);
    } catch (...) {
        co_return SaveOutcome{std::current_exception()};
    }
    co_return SaveOutcome{};
}

}  // namespace

CategoryMeta categoryMeta(PushNotificationCategory category)
{
    const auto& texts = l10n::tr().notifications.categories;
    switch (category) {
    case PushNotificationCategory::security:
        return {texts.security.title(), texts.security.subtitle(), QStringLiteral("shield")};
    case PushNotificationCategory::subscription:
        return {texts.subscription.title(), texts.subscription.subtitle(), QStringLiteral("card")};
    case PushNotificationCategory::esimUsage:
        return {texts.esimUsage.title(), texts.esimUsage.subtitle(), QStringLiteral("sim")};
    case PushNotificationCategory::vpnStatus:
        return {texts.vpnStatus.title(), texts.vpnStatus.subtitle(), QStringLiteral("shield")};
    case PushNotificationCategory::product:
        return {texts.product.title(), texts.product.subtitle(), QStringLiteral("zap")};
    case PushNotificationCategory::marketing:
        return {texts.marketing.title(), texts.marketing.subtitle(), QStringLiteral("mail")};
    }
    return {};
}

NotificationsViewModel::NotificationsViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page))
{
    m_subscription = container.listen(pushPreferencesProvider,
                                      [this](const AsyncValue<PushPreferences>& value) {
                                          // A reload keeps the categories already shown.
                                          if (value.isLoading() && m_preferences.hasValue())
                                              return;
                                          m_preferences = value;
                                          emit preferencesChanged();
                                          emit tilesChanged();
                                      },
                                      {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit tilesChanged(); });
}

NotificationsViewModel::~NotificationsViewModel() = default;

ui::AsyncState NotificationsViewModel::state() const
{
    return ui::AsyncState::of(m_preferences);
}

const PushCategoryPreference* NotificationsViewModel::preference(PushNotificationCategory category) const
{
    if (!m_preferences.hasValue())
        return nullptr;
    for (const PushCategoryPreference& p : m_preferences.value().preferences)
        if (p.category == category)
            return &p;
    return nullptr;
}

bool NotificationsViewModel::shownValue(PushNotificationCategory category) const
{
    if (const auto chosen = m_overrides.find(category); chosen != m_overrides.end())
        return chosen->second;
    const PushCategoryPreference* p = preference(category);
    return p && p->enabled;
}

QVariantList NotificationsViewModel::tiles() const
{
    QVariantList tiles;
    if (!m_preferences.hasValue())
        return tiles;
    for (const PushCategoryPreference& p : m_preferences.value().preferences) {
        const CategoryMeta meta = categoryMeta(p.category);
        tiles.append(QVariantMap{
            {QStringLiteral("category"), wireName(p.category)},
            {QStringLiteral("title"), meta.title},
            {QStringLiteral("subtitle"), meta.subtitle},
            {QStringLiteral("icon"), meta.icon},
            {QStringLiteral("locked"), p.locked},
            {QStringLiteral("on"), shownValue(p.category)},
            {QStringLiteral("pending"), pending(p.category)},
        });
    }
    return tiles;
}

void NotificationsViewModel::back()
{
    m_page.close();
}

void NotificationsViewModel::retry()
{
    m_container.invalidate(pushPreferencesProvider);
}

void NotificationsViewModel::toggle(const QString& wire, bool on)
{
    const std::optional<PushNotificationCategory> category = pushCategoryFromWire(wire);
    if (!category)
        return;
    const PushCategoryPreference* current = preference(*category);
    if (!current || current->locked || pending(*category))
        return;
    m_overrides[*category] = on;
    m_pending.insert(*category);
    m_error.clear();
    emit tilesChanged();
    const PushCategoryPreference change{*category, on, current->locked};
    QCoro::connect(save(m_container.read(pushRepositoryProvider), change), this,
                   [this, category = *category](const SaveOutcome& outcome) { saved(category, outcome.error); });
}

void NotificationsViewModel::saved(PushNotificationCategory category, std::exception_ptr error)
{
    m_pending.erase(category);
    if (!error) {
        // The choice stays whatever the fetched preferences say.
        m_container.invalidate(pushPreferencesProvider);
        emit tilesChanged();
        return;
    }
    m_overrides.erase(category);
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException& e) {
        m_error = e.problem().title;
    } catch (const KorvelTransportException&) {
        m_error = l10n::tr().common.errorNetwork();
    } catch (...) {
        // Not saved either: the switch shows the saved value, and the failure is reported.
        m_error = ui::unexpectedErrorText();
        reportUncaughtError(error);
    }
    emit tilesChanged();
}

}  // namespace korvel
