#include "gen/locale_settings.h"

#include "gen/app_locale_utils.h"
#include "gen/l10n_log.h"
#include "gen/locale_switch.h"
#include "gen/text_table.h"

#include <QFile>

namespace korvel::l10n {

ResourceLocaleUnits::ResourceLocaleUnits(QString directory) : m_directory(std::move(directory)) {}

QCoro::Task<std::optional<QByteArray>> ResourceLocaleUnits::load(AppLocale locale)
{
    QFile file(m_directory + QLatin1Char('/') + AppLocaleUtils::languageTag(locale) + QStringLiteral(".json"));
    if (!file.exists())
        co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw LocaleUnitError("cannot read " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
    co_return file.readAll();
}

QCoro::Task<std::unique_ptr<Translations>> buildTranslations(AppLocale locale, LocaleUnits& units)
{
    if (locale == AppLocaleUtils::baseLocale)
        co_return std::make_unique<Translations>(locale, TextTable::base());
    const std::optional<QByteArray> unit = co_await units.load(locale);
    TextTable base = TextTable::base();
    co_return std::make_unique<Translations>(locale, unit ? TextTable::overlay(base, *unit) : std::move(base));
}

LocaleSettings::LocaleSettings(std::shared_ptr<LocaleUnits> units, QObject* parent)
    : QObject(parent), m_units(std::move(units))
{
    m_trees.emplace(AppLocaleUtils::baseLocale,
                    std::make_unique<Translations>(AppLocaleUtils::baseLocale, TextTable::base()));
    m_tree = m_trees.at(AppLocaleUtils::baseLocale).get();
}

LocaleSettings::~LocaleSettings() = default;

LocaleSettings& LocaleSettings::instance()
{
    static LocaleSettings settings(std::make_shared<ResourceLocaleUnits>());
    return settings;
}

const Translations& LocaleSettings::tree() const
{
    return *m_tree;
}

QCoro::Task<AppLocale> LocaleSettings::setLocale(AppLocale locale)
{
    const quint64 request = ++m_requests;
    if (!m_trees.contains(locale) && !m_building.contains(locale)) {
        m_building.insert(locale);
        std::unique_ptr<Translations> built;
        try {
            built = co_await buildTranslations(locale, *m_units);
        } catch (...) {
            m_building.erase(locale);
            throw;
        }
        m_building.erase(locale);
        m_trees.emplace(locale, std::move(built));
        // The locale may have become current meanwhile through a later request.
        setCurrentTree();
    }
    if (request != m_requests) {
        qCDebug(lcL10n) << "[l10n] a later choice replaced" << AppLocaleUtils::toString(locale);
        co_return m_current.value_or(AppLocaleUtils::baseLocale);
    }
    if (m_current != locale) {
        m_current = locale;
        emit localeChanged();
    }
    setCurrentTree();
    co_return locale;
}

void LocaleSettings::setCurrentTree()
{
    const auto stored = m_trees.find(m_current.value_or(AppLocaleUtils::baseLocale));
    const Translations* next =
        stored != m_trees.end() ? stored->second.get() : m_trees.at(AppLocaleUtils::baseLocale).get();
    if (next != m_tree) {
        m_tree = next;
        emit treeChanged();
    }
}

const Translations& tr()
{
    return LocaleSettings::instance().tree();
}

void onLocaleSwitch(QObject* context, std::function<void()> reread)
{
    QObject::connect(&LocaleSettings::instance(), &LocaleSettings::treeChanged, context, std::move(reread));
}

}  // namespace korvel::l10n
