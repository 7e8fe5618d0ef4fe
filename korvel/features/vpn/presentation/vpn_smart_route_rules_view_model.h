#pragma once

#include "router/page_handle.h"
#include "state/provider_container.h"
#include "vpn_settings_checks.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class V2rayEngine;

// What the validation card shows of a check: the first four errors, and how many more there are.
struct RulesValidationCard {
    static constexpr int kShownErrors = 4;

    bool valid = true;
    QString summary;  // "Valid · <n> routing rules"
    QStringList errors;
    QString more;  // "+ <n> more errors", or "" with four or fewer

    [[nodiscard]] static RulesValidationCard of(const vpn::VpnSmartRouteValidationResult& result);
    friend bool operator==(const RulesValidationCard&, const RulesValidationCard&) = default;
};

// The developer's editor of the engine's custom routing rules: checked on every edit, saved
// through the engine, or put back to the built-in default rules.
class VpnSmartRouteRulesViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the routing-rules route")
    Q_DISABLE_COPY_MOVE(VpnSmartRouteRulesViewModel)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY resultChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY resultChanged)
    Q_PROPERTY(QStringList errors READ errors NOTIFY resultChanged)
    Q_PROPERTY(QString moreErrors READ moreErrors NOTIFY resultChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    static constexpr int kSnackbarMs = 1000;

    VpnSmartRouteRulesViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~VpnSmartRouteRulesViewModel() override;

    [[nodiscard]] const QString& text() const { return m_text; }
    // An edit: checks the new text at once.
    void setText(const QString& text);
    [[nodiscard]] bool valid() const { return m_card.valid; }
    [[nodiscard]] const QString& summary() const { return m_card.summary; }
    [[nodiscard]] const QStringList& errors() const { return m_card.errors; }
    [[nodiscard]] const QString& moreErrors() const { return m_card.more; }
    [[nodiscard]] bool saving() const { return m_saving; }

    Q_INVOKABLE void back();
    // Checks the text again; a valid one goes to the engine. Nothing happens while a save runs.
    Q_INVOKABLE void save();
    // The default rules back in the editor, and the engine's custom rules dropped.
    Q_INVOKABLE void reset();

signals:
    void textChanged();
    void resultChanged();
    void savingChanged();

private:
    void validate();

    ProviderContainer& m_container;
    PageHandle m_page;
    std::shared_ptr<V2rayEngine> m_engine;
    QString m_text;
    vpn::VpnSmartRouteValidationResult m_result;
    RulesValidationCard m_card;
    bool m_saving = false;
};

}  // namespace korvel
