#pragma once

#include "gen/app_locale.h"
#include "gen/translations.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace korvel::l10n {

// Where a further locale's texts come from, loaded the first time the locale is chosen.
class LocaleUnits {
public:
    virtual ~LocaleUnits() = default;
    // The locale's compiled texts, or nothing when the locale has no texts of its own yet (it
    // then shows the base texts). Throws LocaleUnitError when the texts cannot be read.
    [[nodiscard]] virtual QCoro::Task<std::optional<QByteArray>> load(AppLocale locale) = 0;
};

// The units the build compiled into the application's resources.
class ResourceLocaleUnits final : public LocaleUnits {
public:
    explicit ResourceLocaleUnits(QString directory = QStringLiteral(":/korvel/l10n"));
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> load(AppLocale locale) override;

private:
    QString m_directory;
};

// The tree of a locale: the base tree for `en`, otherwise the locale's unit loaded and laid over
// the base texts.
[[nodiscard]] QCoro::Task<std::unique_ptr<Translations>> buildTranslations(AppLocale locale, LocaleUnits& units);

// The locale in force and the table of built trees; a tree, once built, is kept for the run.
class LocaleSettings final : public QObject {
    Q_OBJECT

public:
    explicit LocaleSettings(std::shared_ptr<LocaleUnits> units, QObject* parent = nullptr);
    ~LocaleSettings() override;
    Q_DISABLE_COPY_MOVE(LocaleSettings)

    // The process-wide settings over the compiled units.
    [[nodiscard]] static LocaleSettings& instance();

    // Builds the locale's tree if no tree is stored or being built for it, then makes it current.
    // Only the latest request takes effect: an earlier request that finishes later stores its
    // tree but leaves the later choice in force, and completes with the locale then current.
    [[nodiscard]] QCoro::Task<AppLocale> setLocale(AppLocale locale);

    // Unset until the first switch; the base tree serves meanwhile.
    [[nodiscard]] std::optional<AppLocale> currentLocale() const { return m_current; }
    // The stored tree of the current locale, or the base tree while it has none.
    [[nodiscard]] const Translations& tree() const;
    [[nodiscard]] bool hasTree(AppLocale locale) const { return m_trees.contains(locale); }

Q_SIGNALS:
    void localeChanged();
    // The tree that `tree()` returns is another object now.
    void treeChanged();

private:
    void setCurrentTree();

    std::shared_ptr<LocaleUnits> m_units;
    std::map<AppLocale, std::unique_ptr<Translations>> m_trees;
    std::set<AppLocale> m_building;
    std::optional<AppLocale> m_current;
    const Translations* m_tree = nullptr;
    quint64 m_requests = 0;
};

// The current locale's tree of the process-wide settings, for C++ view models:
// `l10n::tr().vpn.home.statusActive(duration)` (qualified inside QObject members, where
// QObject::tr would hide it).
[[nodiscard]] const Translations& tr();

}  // namespace korvel::l10n
