#include "features/vpn/presentation/vpn_smart_route_rules_view_model.h"

#include "features/vpn/application/default_smart_route_rules.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include <QCoroTask>

namespace korvel {
namespace {

const ScreenRegistration kVpnSmartRouteRulesScreen{{
    .id = QStringLiteral("VpnSmartRouteRules"),
    .folder = QStringLiteral("features/vpn/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new VpnSmartRouteRulesViewModel(context.container, context.page);
    },
}};

}  // namespace

RulesValidationCard RulesValidationCard::of(const vpn::VpnSmartRouteValidationResult& result)
{
    RulesValidationCard card;
    card.valid = result.isValid();
    card.summary = QStringLiteral("Valid \u00b7 %1 routing rules").arg(result.ruleCount);
    card.errors = result.errors.mid(0, kShownErrors);
    if (result.errors.size() > kShownErrors)
        card.more = QStringLiteral("+ %1 more errors").arg(result.errors.size() - kShownErrors);
    return card;
}

VpnSmartRouteRulesViewModel::VpnSmartRouteRulesViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)), m_engine(container.read(v2rayEngineProvider))
{
    // Read once: later changes of the engine's rules do not reach an open editor.
    m_text = m_engine->smartRouteRules().value_or(defaultSmartRouteRulesText());
    validate();
}

VpnSmartRouteRulesViewModel::~VpnSmartRouteRulesViewModel() = default;

void VpnSmartRouteRulesViewModel::validate()
{
    m_result = vpn::validateVpnSmartRouteRules(m_text);
    const RulesValidationCard card = RulesValidationCard::of(m_result);
    if (card == m_card)
        return;
    m_card = card;
    emit resultChanged();
}

void VpnSmartRouteRulesViewModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    validate();
}

void VpnSmartRouteRulesViewModel::back()
{
    m_page.back(QStringLiteral("/settings"));
}

void VpnSmartRouteRulesViewModel::save()
{
    if (m_saving)
        return;
    validate();
    if (!m_result.isValid())
        return;
    m_saving = true;
    emit savingChanged();
    const int rules = m_result.ruleCount;
    QCoro::connect(m_engine->setSmartRouteRules(m_text), this,
                   [this, rules](const vpn::VpnSmartRouteValidationResult&) {
                       m_saving = false;
                       emit savingChanged();
                       m_container.read(snackbarQueueProvider)
                           ->show(QStringLiteral("Saved %1 VPN routing rules").arg(rules), kSnackbarMs);
                   });
}

void VpnSmartRouteRulesViewModel::reset()
{
    if (m_saving)
        return;
    setText(defaultSmartRouteRulesText());
    QCoro::connect(m_engine->resetSmartRouteRules(), this, [this] {
        m_container.read(snackbarQueueProvider)->show(QStringLiteral("Restored default routing rules"), kSnackbarMs);
    });
}

}  // namespace korvel
