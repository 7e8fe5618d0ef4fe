#pragma once

#include "gen/translations_qml.h"

#include <QLocale>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace korvel::l10n {

class LocaleSettings;

// QML's way to the current tree: `Tr.vpn.home.statusExposed`, `Tr.vpn.home.statusActive(d)`.
// A locale switch changes every group property at once, so every binding that reads one is
// evaluated again. The app root mirrors its layout with `LayoutMirroring.enabled: Tr.rightToLeft`.
// The base is spelled in full: Qt 6.4's type registrar links a QML type to its base only by the
// base's qualified name.
class TranslationProvider final : public korvel::l10n::TranslationGroups {
    Q_OBJECT
    QML_NAMED_ELEMENT(Tr)
    QML_SINGLETON
    Q_PROPERTY(QString languageTag READ languageTag NOTIFY treeChanged)
    Q_PROPERTY(QLocale uiLocale READ uiLocale NOTIFY treeChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY treeChanged)
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY treeChanged)

public:
    explicit TranslationProvider(LocaleSettings& settings, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TranslationProvider)

    // The instance over the process-wide locale settings; it stays owned by C++.
    static TranslationProvider* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    [[nodiscard]] QString languageTag() const;
    [[nodiscard]] QLocale uiLocale() const;
    [[nodiscard]] bool rightToLeft() const;
    [[nodiscard]] Qt::LayoutDirection layoutDirection() const;

protected:
    [[nodiscard]] TrRoot* currentQml() const override;

private:
    LocaleSettings& m_settings;
};

}  // namespace korvel::l10n
