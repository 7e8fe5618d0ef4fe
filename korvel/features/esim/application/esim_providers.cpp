/*
 * Supplies the eSIM screens with their data and the purchase code with its repository. Account
 * reads run through withAutoRefresh, which passes a token to the call and may repeat it, and they
 * watch the session so that a change of account reloads them. Orders and top-ups take the token
 * from the session themselves and leave refreshing to their caller. The catalogue and the
 * compatibility answer involve no token.
 */
#include "features/esim/application/esim_providers.h"

#include "api/service_client_providers.h"
#include "features/auth/application/auth_providers.h"

namespace korvel {

namespace {

using EsimCall = std::function<QCoro::Task<void>(QString)>;

QCoro::Task<KorvelEsimCatalog> loadCatalog(Ref ref)
{
    const std::shared_ptr<EsimClient> client = ref.watch(esimClientProvider);
    auto listing = client->listCatalog();
    co_return co_await std::move(listing);
}

QCoro::Task<std::vector<KorvelEsim>> loadMyEsims(Ref ref)
{
    // The session is watched before the early return below, so a later sign-in recomputes the list
    // instead of leaving it empty.
    const std::shared_ptr<MagicLinkSession> session = watchAccountSession(ref);
    if (!session->bundle())
        co_return std::vector<KorvelEsim>{};
    const std::shared_ptr<EsimClient> client = ref.watch(esimClientProvider);
    std::function<QCoro::Task<std::vector<KorvelEsim>>(QString)> call = [client](QString token) {
        return client->listMyEsims(std::move(token));
    };
    // `ref` is moved into the wrapper here, so each watch has to come before this line.
    auto running = withAutoRefresh<std::vector<KorvelEsim>>(std::move(ref), std::move(call));
    co_return co_await std::move(running);
}

// One ICCID's call through the token wrapper; the session watch only makes every session
// notification recompute it (and keeps one account's eSIM out of sight of the next).
template<typename T>
QCoro::Task<T> loadForIccid(Ref ref, QString iccid, QCoro::Task<T> (EsimClient::*operation)(QString, QString) const)
{
    watchAccountSession(ref);
    const std::shared_ptr<EsimClient> client = ref.watch(esimClientProvider);
    // `operation` is a pointer to an EsimClient method, such as getEsim, called on the
    // dereferenced client because shared_ptr has no ->* operator. The ICCID is copied into each
    // call and the client is held by the closure, so a repeat finds both intact.
    std::function<QCoro::Task<T>(QString)> call = [client, iccid, operation](QString token) {
        return ((*client).*operation)(std::move(token), iccid);
    };
    auto running = withAutoRefresh<T>(std::move(ref), std::move(call));
    co_return co_await std::move(running);
}

}  // namespace

QCoro::Task<KorvelEsimCheckout> EsimRepository::createEsimOrder(QString planCode) const
{
    // Reading the token throws EsimSignedOutError when nobody is signed in, so the client is not
    // called then. As this is a coroutine, the error reaches the caller when the task is awaited.
    const QString token = m_accessToken();
    auto ordering = m_client->createEsimOrder(token, std::move(planCode));
    co_return co_await std::move(ordering);
}

QCoro::Task<KorvelEsimCheckout> EsimRepository::purchaseTopup(QString iccid, QString planCode) const
{
    // The token is read inside the call here too, so that a repeat after a refresh does not send
    // the old one.
    const QString token = m_accessToken();
    auto buying = m_client->purchaseEsimTopup(token, std::move(iccid), std::move(planCode));
    co_return co_await std::move(buying);
}

QCoro::Task<CompatibilityResult> EsimCompatibilityChecker::check() const
{
    // No device is queried: the answer is fixed and ready without suspending.
    co_return CompatibilityResult{
        .supported = false,
        .canInstallInApp = false,
        .platform = QStringLiteral("macOS"),
        .reason = QStringLiteral(
            "Your device cannot install eSIM profiles in-app. You can still purchase and scan the QR code on a phone."),
    };
}

const AsyncProvider<KorvelEsimCatalog> esimCatalogProvider{QStringLiteral("esimCatalogProvider"), &loadCatalog};

const AsyncProvider<std::vector<KorvelEsim>> myEsimsProvider{QStringLiteral("myEsimsProvider"), &loadMyEsims,
                                                             Lifetime::AutoDispose};

// This family and the two below differ only in the client method they pass to loadForIccid, so a
// change to token or session handling there reaches all three.
const AsyncProviderFamily<KorvelEsim, QString> esimDetailProvider{
    QStringLiteral("esimDetailProvider"),
    [](Ref ref, QString iccid) { return loadForIccid(std::move(ref), std::move(iccid), &EsimClient::getEsim); },
    Lifetime::AutoDispose};

const AsyncProviderFamily<KorvelEsimUsageList, QString> esimUsageProvider{
    QStringLiteral("esimUsageProvider"),
    [](Ref ref, QString iccid) { return loadForIccid(std::move(ref), std::move(iccid), &EsimClient::getEsimUsage); },
    Lifetime::AutoDispose};

const AsyncProviderFamily<KorvelEsimTopupList, QString> esimTopupsProvider{
    QStringLiteral("esimTopupsProvider"),
    [](Ref ref, QString iccid) { return loadForIccid(std::move(ref), std::move(iccid), &EsimClient::listEsimTopups); },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<const EsimRepository>> esimRepositoryProvider{
    QStringLiteral("esimRepositoryProvider"), [](Ref ref) {
        const std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
        const std::shared_ptr<EsimClient> client = ref.watch(esimClientProvider);
        // The repository receives a function and not a token, since a stored string would go stale
        // at the next refresh. The closure shares ownership of the session, which keeps it alive
        // as long as the repository.
        return std::make_shared<const EsimRepository>(client, [session] {
            const MagicLinkSession::Bundle& bundle = session->bundle();
            // The checkout launcher recognises this error type and reports it as signedOut;
            // another type would lose that reason.
            if (!bundle)
                throw EsimSignedOutError();
            return bundle->tokens().accessToken();
        });
    }};

// The checker is a temporary that may be gone before its task is awaited. That works because check
// reads no member; a field read after a suspension would need a checker that lives longer.
const AsyncProvider<CompatibilityResult> esimCompatibilityProvider{
    QStringLiteral("esimCompatibilityProvider"), [](Ref) { return EsimCompatibilityChecker().check(); }};

const StateProvider<EsimRailTab> esimRailTabProvider{QStringLiteral("esimRailTabProvider"),
                                                     [](Ref) { return EsimRailTab::mine; }};

const StateProvider<bool> unsupportedEsimInstallNoticeShownProvider{
    QStringLiteral("unsupportedEsimInstallNoticeShownProvider"), [](Ref) { return false; }};

}  // namespace korvel
