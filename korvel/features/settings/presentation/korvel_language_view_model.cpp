/*
 * Builds the language screen's rows and applies a choice, closing the screen once it has been
 * applied. The view model keeps no copy of the state: its getters read the locale controller and
 * the l10n catalogue afresh, and the one signal, changed, tells QML to read them all again.
 * useSystem() and choose() both go through applyAndClose(), which awaits the controller's task and
 * goes back only if it did not throw.
 */
#include "features/settings/presentation/korvel_language_view_model.h"

#include "gen/app_locale_utils.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "router/screen_record.h"
#include "uncaught_errors.h"

namespace korvel {
namespace {

const ScreenRegistration kLanguageScreen{{
    .id = QStringLiteral("KorvelLanguage"),
    .folder = QStringLiteral("features/settings/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        // No parent is passed, so whoever calls the factory decides how long the object lives.
        return new KorvelLanguageViewModel(context.container, context.page);
    },
}};

// Whether the choice applied; a failure is reported and the screen stays.
QCoro::Task<bool> applied(QCoro::Task<> apply)
{
    try {
        co_await std::move(apply);
    } catch (...) {
        reportUncaughtError(std::current_exception());
        co_return false;
    }
    co_return true;
}

}  // namespace

QList<LanguageRow> languageRows(const AsyncValue<KorvelLocalePrefs>& prefs)
{
    // Short-circuiting keeps value() from being read before hasValue() is known, here and in the
    // loop. While a new choice loads no row is selected, even if an older value is still held.
    const bool picked = prefs.hasValue() && !prefs.isLoading() && !prefs.value().followsSystem;
    QList<LanguageRow> rows;
    for (const AppLocale locale : l10n::AppLocaleUtils::locales()) {
        const QString native = localeEndonym(locale);
        const QString english = localeEnglishName(locale);
        // If both names are "English", the subtitle stays empty, so the row does not say the same
        // thing twice.
        rows.append({l10n::AppLocaleUtils::languageTag(locale), native, english == native ? QString() : english,
                     picked && prefs.value().locale == locale});
    }
    return rows;
}

KorvelLanguageViewModel::KorvelLanguageViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_page(std::move(page)), m_controller(container.read(korvelLocaleProvider))
{
    connect(m_controller.get(), &KorvelLocaleController::stateChanged, this, &KorvelLanguageViewModel::changed);
    connect(&l10n::LocaleSettings::instance(), &l10n::LocaleSettings::localeChanged, this,
            &KorvelLanguageViewModel::changed);
    l10n::onLocaleSwitch(this, [this] { emit changed(); });
}

KorvelLanguageViewModel::~KorvelLanguageViewModel() = default;

bool KorvelLanguageViewModel::followsSystem() const
{
    const auto& state = m_controller->state();
    return state.hasValue() && !state.isLoading() && state.value().followsSystem;
}

QString KorvelLanguageViewModel::systemSubtitle() const
{
    // currentLocale() may hold nothing; English is named then.
    return localeEndonym(l10n::LocaleSettings::instance().currentLocale().value_or(AppLocale::en));
}

QVariantList KorvelLanguageViewModel::locales() const
{
    QVariantList rows;
    for (const LanguageRow& row : languageRows(m_controller->state()))
        rows.append(QVariantMap{{QStringLiteral("tag"), row.tag},
                                {QStringLiteral("title"), row.title},
                                {QStringLiteral("subtitle"), row.subtitle},
                                {QStringLiteral("selected"), row.selected}});
    return rows;
}

bool KorvelLanguageViewModel::settled() const
{
    const auto& state = m_controller->state();
    return state.hasValue() && !state.isLoading() && l10n::tr().meta().locale == state.value().locale;
}

void KorvelLanguageViewModel::back()
{
    m_page.back(QStringLiteral("/settings"));
}

void KorvelLanguageViewModel::applyAndClose(QCoro::Task<> apply)
{
    // With `this` as the context, QCoro drops the callback if the view model is destroyed before
    // the task ends, so back() cannot run on a dead object.
    QCoro::connect(applied(std::move(apply)), this, [this](bool done) {
        if (done)
            back();
    });
}

void KorvelLanguageViewModel::useSystem()
{
    applyAndClose(m_controller->useSystemLocale());
}

void KorvelLanguageViewModel::choose(const QString& tag)
{
    // A tag that does not parse changes nothing and leaves the screen open.
    if (const auto locale = parseLocaleTag(tag))
        applyAndClose(m_controller->setLocale(*locale));
}

}  // namespace korvel
