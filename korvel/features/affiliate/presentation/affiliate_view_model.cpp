#include "features/affiliate/presentation/affiliate_view_model.h"

#include "app_settings.h"
#include "errors.h"
#include "features/affiliate/application/affiliate_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/formatters/amount_labels.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

#include <QQmlEngine>
#include <QRegularExpression>

#include <algorithm>

namespace korvel {
namespace {

const ScreenRegistration kAffiliateScreen{{
    .id = QStringLiteral("Affiliate"),
    .folder = QStringLiteral("features/affiliate/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new AffiliateViewModel(context.container, context.router);
    },
}};

constexpr double kDefaultMinimumWithdrawal = 25;

QCoro::Task<> launchDetached(std::shared_ptr<UrlLauncher> launcher, QUrl url)
{
    try {
        auto launching = launcher->launch(url);
        co_await std::move(launching);
    } catch (...) {
        // Nothing is shown when no browser opens the page.
    }
}

QCoro::Task<> shareLink(std::shared_ptr<ShareSheet> sheet, std::shared_ptr<ui::SnackbarQueue> snackbar, QString link)
{
    auto sharing = sheet->share(link);
    co_await std::move(sharing);
    snackbar->show(l10n::tr().affiliate.share.copied());
}

QCoro::Task<> requestWithdrawal(AffiliateWithdraw withdraw, ProviderContainer& container, double amount)
{
    const Lifespan::Watch run = container.watch();
    auto withdrawing = withdraw(amount);
    co_await std::move(withdrawing);
    if (run.ended())
        co_return;
    container.invalidate(affiliateProvider);
    container.invalidate(affiliateHistoryProvider);
}

}  // namespace

QString affiliateCurrency(const Affiliate& affiliate)
{
    return affiliate.currency.value_or(QStringLiteral("USD"));
}

bool canWithdraw(const Affiliate& affiliate)
{
    return affiliate.balance >= affiliate.minWithdraw.value_or(kDefaultMinimumWithdrawal);
}

QString highestRateLabel(const std::vector<AffiliateTier>& tiers)
{
    if (tiers.empty())
        return {};
    double highest = 0;
    for (const AffiliateTier& tier : tiers)
        highest = std::max(highest, tier.rate);
    return QStringLiteral("up to ") + AffiliateTier{0, highest}.percentLabel();
}

std::optional<QString> referralCodeShown(const Affiliate& affiliate)
{
    if (affiliate.referralCode)
        return affiliate.referralCode;
    if (affiliate.affiliateId)
        return QString::number(*affiliate.affiliateId);
    return std::nullopt;
}

std::optional<QString> referralLinkShown(const Affiliate& affiliate)
{
    if (!affiliate.referralLink || affiliate.referralLink->isEmpty())
        return std::nullopt;
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    return QString(*affiliate.referralLink).replace(scheme, QString());
}

std::optional<QString> affiliateErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const KorvelApiException& e) {
        const Problem& problem = e.problem();
        return problem.detail && !problem.detail->isEmpty() ? *problem.detail : problem.title;
    } catch (const KorvelTransportException&) {
        return l10n::tr().common.errorNetwork();
    } catch (...) {
        return std::nullopt;
    }
}

AffiliateViewModel::AffiliateViewModel(ProviderContainer& container, Router& router, QObject* parent)
    : QObject(parent), m_container(container), m_router(router)
{
    m_affiliateSubscription = container.listen(affiliateProvider,
                                               [this](const AsyncValue<Affiliate>& value) {
                                                   m_affiliate = value;
                                                   emit changed();
                                               },
                                               {.fireImmediately = true});
    m_historySubscription = container.listen(affiliateHistoryProvider,
                                             [this](const AsyncValue<AffiliateHistory>& value) {
                                                 m_history = value;
                                                 emit changed();
                                             },
                                             {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit changed(); });
}

AffiliateViewModel::~AffiliateViewModel() = default;

const Affiliate* AffiliateViewModel::affiliate() const
{
    return m_affiliate.hasValue() ? &m_affiliate.value() : nullptr;
}

ui::AsyncState AffiliateViewModel::state() const
{
    return ui::AsyncState::of(m_affiliate);
}

bool AffiliateViewModel::enrolled() const
{
    return affiliate() && affiliate()->enrolled;
}

QString AffiliateViewModel::lifetime() const
{
    if (!affiliate())
        return {};
    return l10n::tr().affiliate.lifetime(
        ui::moneyLabel(affiliate()->balance + affiliate()->withdrawn, affiliateCurrency(*affiliate())));
}

QString AffiliateViewModel::balance() const
{
    return affiliate() ? ui::moneyLabel(affiliate()->balance, affiliateCurrency(*affiliate())) : QString();
}

QString AffiliateViewModel::currency() const
{
    return affiliate() ? affiliateCurrency(*affiliate()) : QString();
}

bool AffiliateViewModel::withdrawable() const
{
    return affiliate() && canWithdraw(*affiliate());
}

QString AffiliateViewModel::upTo() const
{
    return affiliate() ? highestRateLabel(affiliate()->tiers) : QString();
}

QVariantList AffiliateViewModel::tiers() const
{
    QVariantList tiers;
    if (!affiliate())
        return tiers;
    for (const AffiliateTier& tier : affiliate()->tiers)
        tiers.append(
            QVariantMap{{QStringLiteral("level"), tier.level}, {QStringLiteral("percent"), tier.percentLabel()}});
    return tiers;
}

QString AffiliateViewModel::code() const
{
    return affiliate() ? referralCodeShown(*affiliate()).value_or(QString()) : QString();
}

QString AffiliateViewModel::shownLink() const
{
    return affiliate() ? referralLinkShown(*affiliate()).value_or(QString()) : QString();
}

QString AffiliateViewModel::link() const
{
    return affiliate() && affiliate()->referralLink ? *affiliate()->referralLink : QString();
}

void AffiliateViewModel::selectTab(int tab)
{
    if (tab == m_selectedTab || tab < 0 || tab > 1)
        return;
    m_selectedTab = tab;
    emit selectedTabChanged();
}

int AffiliateViewModel::referralCount() const
{
    return m_history.hasValue() ? int(m_history.value().referrals.size()) : 0;
}

int AffiliateViewModel::activityCount() const
{
    return m_history.hasValue() ? int(m_history.value().activity.size()) : 0;
}

void AffiliateViewModel::retry()
{
    m_container.invalidate(affiliateProvider);
    m_container.invalidate(affiliateHistoryProvider);
}

void AffiliateViewModel::openTerms()
{
    const QUrl terms(QStringLiteral("https://") + QLatin1String(settings::kMakerHost) + QStringLiteral("/terms"));
    launchDetached(m_container.read(urlLauncherProvider), terms);
}

void AffiliateViewModel::optIn()
{
    m_router.push(QStringLiteral("/affiliate/enroll"));
}

void AffiliateViewModel::share()
{
    if (link().isEmpty())
        return;
    detach(shareLink(m_container.read(shareSheetProvider), m_container.read(snackbarQueueProvider), link()));
}

ui::ActionState* AffiliateViewModel::newAction(QObject* owner) const
{
    auto* action = new ui::ActionState(affiliateErrorText, owner);
    // The sheet that asked owns it, not the script's garbage collector.
    QQmlEngine::setObjectOwnership(action, QQmlEngine::CppOwnership);
    return action;
}

void AffiliateViewModel::withdraw(ui::ActionState* action)
{
    if (!action || !affiliate())
        return;
    // The whole available balance; the amount cannot be edited.
    action->run([withdraw = m_container.read(affiliateWithdrawProvider), &container = m_container,
                 amount = affiliate()->balance]() { return requestWithdrawal(withdraw, container, amount); });
}

void AffiliateViewModel::announceWithdrawal()
{
    m_container.read(snackbarQueueProvider)->show(l10n::tr().affiliate.withdraw.requested());
}

}  // namespace korvel
