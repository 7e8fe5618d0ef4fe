#include "features/affiliate/presentation/enroll_affiliate_view_model.h"

#include "features/affiliate/application/affiliate_providers.h"
#include "features/affiliate/presentation/affiliate_view_model.h"
#include "router/router.h"
#include "router/screen_record.h"

namespace korvel {
namespace {

const ScreenRegistration kScreen{{
    .id = QStringLiteral("EnrollAffiliate"),
    .folder = QStringLiteral("features/affiliate/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new EnrollAffiliateViewModel(context.container, context.router);
    },
}};

// The programme state reloads on success even when the page has closed meanwhile.
QCoro::Task<> activate(AffiliateActivate call, ProviderContainer& container)
{
    auto activating = call();
    co_await std::move(activating);
    container.invalidate(affiliateProvider);
}

}  // namespace

EnrollAffiliateViewModel::EnrollAffiliateViewModel(ProviderContainer& container, Router& router, QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_action(new ui::ActionState(affiliateErrorText, this))
{
    // Only while the page lives: a success after it closed navigates nowhere.
    connect(m_action, &ui::ActionState::succeeded, this, [this] { m_router.go(QStringLiteral("/affiliate")); });
}

EnrollAffiliateViewModel::~EnrollAffiliateViewModel() = default;

void EnrollAffiliateViewModel::back()
{
    if (m_router.canPop())
        m_router.pop();
    else
        m_router.go(QStringLiteral("/affiliate"));
}

void EnrollAffiliateViewModel::optIn()
{
    m_action->run([activateFn = m_container.read(affiliateActivateProvider), &container = m_container]() {
        return activate(activateFn, container);
    });
}

}  // namespace korvel
