#pragma once

#include "features/settings/application/locale_controller.h"
#include "router/page_handle.h"
#include "state/provider_container.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

// A locale as its row shows it.
struct LanguageRow {
    QString tag;       // "en", "ar-AE"
    QString title;     // its own name
    QString subtitle;  // its English name, unless that is empty or the same
    bool selected = false;
};

// The 28 rows in locale order; one is selected only when `prefs` are loaded and do not follow the
// system.
[[nodiscard]] QList<LanguageRow> languageRows(const AsyncValue<KorvelLocalePrefs>& prefs);

// The language screen: follow the system or pick one of the locales; the choice applies at once
// and the screen closes.
class KorvelLanguageViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the language route")
    Q_DISABLE_COPY_MOVE(KorvelLanguageViewModel)
    Q_PROPERTY(bool followsSystem READ followsSystem NOTIFY changed)
    Q_PROPERTY(QString systemSubtitle READ systemSubtitle NOTIFY changed)
    // One map per locale: tag, title, subtitle, selected.
    Q_PROPERTY(QVariantList locales READ locales NOTIFY changed)
    Q_PROPERTY(bool settled READ settled NOTIFY changed)

public:
    KorvelLanguageViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~KorvelLanguageViewModel() override;

    [[nodiscard]] bool followsSystem() const;
    // The name of the locale in force.
    [[nodiscard]] QString systemSubtitle() const;
    [[nodiscard]] QVariantList locales() const;
    // Whether the choice's texts are the ones in force: not while the choice loads, nor between a
    // new choice and the switch of the texts.
    [[nodiscard]] bool settled() const;

    Q_INVOKABLE void back();
    Q_INVOKABLE void useSystem();
    Q_INVOKABLE void choose(const QString& tag);

signals:
    void changed();

private:
    void applyAndClose(QCoro::Task<> apply);

    PageHandle m_page;
    std::shared_ptr<KorvelLocaleController> m_controller;
};

}  // namespace korvel
