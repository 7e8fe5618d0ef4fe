#include "features/affiliate/presentation/enroll_affiliate_view_model.h"

#include "features/affiliate/application/affiliate_providers.h"
#include "features/affiliate/presentation/affiliate_view_model.h"
#include "router/screen_record.h"

namespace korvel {
namespace {

const ScreenRegistration kEnrollAffiliateScreen{{
    .id = QStringLiteral("EnrollAffiliate"),
    .folder = QStringLiteral("features/affiliate/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new EnrollAffiliateViewModel(context.container, context.page);
    },
}};

// The programme state reloads on success even when the page has closed meanwhile.
QCoro::Task<> activate(AffiliateActivate call, ProviderContainer& container)
{
    const Lifespan::Watch run = container.watch();
    auto activating = call();
    co_await std::move(activating);
    if (!run.ended())
        container.invalidate(affiliateProvider);
}

}  // namespace

EnrollAffiliateViewModel::EnrollAffiliateViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)),
      m_action(new ui::ActionState(affiliateErrorText, this))
{
    // Back to the programme, which reloads; a success after the page closed navigates nowhere.
    connect(m_action, &ui::ActionState::succeeded, this, [this] { back(); });
}

EnrollAffiliateViewModel::~EnrollAffiliateViewModel() = default;

void EnrollAffiliateViewModel::back()
{
    m_page.back(QStringLiteral("/affiliate"));
}

void EnrollAffiliateViewModel::optIn()
{
    m_action->run([activateFn = m_container.read(affiliateActivateProvider), &container = m_container]() {
        return activate(activateFn, container);
    });
}

}  // namespace korvel
