/*
 * Carries a purchase from a plan code to a completed payment sheet. The public purchase methods
 * wrap their repository call in a function and pass it to run, which refuses a second run, keeps
 * the launcher alive and turns whatever escapes runSteps into a failure reason. runSteps creates
 * the checkout, applies its Stripe key, then initialises and presents the sheet, each step needing
 * the one before. Progress is published through setState, whose signal tells listeners to read the
 * state again.
 */
#include "features/esim/application/esim_checkout_launcher.h"

#include "errors.h"
#include "features/auth/application/auth_providers.h"
#include "features/billing/data/korvel_stripe_initializer.h"
#include "features/esim/application/esim_providers.h"

namespace korvel {

namespace {

// An exception_ptr cannot be inspected in place, so the error is rethrown and sorted by catch
// clause. Two types mean signed out: the token wrapper's SignedOutException and the
// EsimSignedOutError of the repository's token reader. The pointer must not be null.
bool isSignedOut(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SignedOutException&) {
        return true;
    } catch (const EsimSignedOutError&) {
        return true;
    } catch (...) {
        return false;
    }
}

EsimCheckoutLaunchReason reasonOf(const std::exception_ptr& error)
{
    if (isSignedOut(error))
        return EsimCheckoutLaunchReason::signedOut;
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException& e) {
        return EsimCheckoutLauncher::mapStatus(e.problem().status);
    } catch (const KorvelTransportException&) {
        return EsimCheckoutLaunchReason::transport;
    } catch (...) {
        // An error of no expected kind still ends the run, so the sheet never stays busy.
        return EsimCheckoutLaunchReason::unknown;
    }
}

}  // namespace

EsimCheckoutLauncher::EsimCheckoutLauncher(Ref ref) : m_ref(std::move(ref))
{
    // Disposal only sets a flag. A run in progress holds its own shared pointer and goes on, and
    // runSteps checks the flag before it invalidates anything through m_ref.
    m_ref.onDispose([this] { m_released = true; });
}

EsimCheckoutLauncher::~EsimCheckoutLauncher() = default;

EsimCheckoutLaunchReason EsimCheckoutLauncher::mapStatus(int status)
{
    // The chosen reason also decides whether a retry is offered, since the sheets compare the
    // enum's order: 404 and 422 fall below gatewayUnavailable, while 503 and an unlisted status
    // such as 500 do not.
    switch (status) {
    case 404:
        return EsimCheckoutLaunchReason::planUnavailable;
    case 422:
        return EsimCheckoutLaunchReason::notPriced;
    case 503:
        return EsimCheckoutLaunchReason::gatewayUnavailable;
    default:
        return EsimCheckoutLaunchReason::unknown;
    }
}

QCoro::Task<> EsimCheckoutLauncher::buyNew(QString planCode)
{
    // The plan code is captured by value and copied into each call, because the token wrapper may
    // make the call a second time.
    return run([planCode](const EsimRepository& repository) { return repository.createEsimOrder(planCode); });
}

QCoro::Task<> EsimCheckoutLauncher::topup(QString iccid, QString planCode)
{
    return run(
        [iccid, planCode](const EsimRepository& repository) { return repository.purchaseTopup(iccid, planCode); });
}

void EsimCheckoutLauncher::reset()
{
    setState(EsimCheckoutLaunchIdle{});
}

void EsimCheckoutLauncher::setState(EsimCheckoutLaunchState state)
{
    // Variants compare by alternative and content, so the same failure set twice signals once,
    // while a failure with another reason signals again.
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit changed();
}

QCoro::Task<> EsimCheckoutLauncher::run(Call call)
{
    // No co_await lies between this check and the switch to Creating, so a second tap cannot slip
    // in. Creating also stays set while the payment sheet is open, which extends the guard to the
    // end of the run.
    if (std::holds_alternative<EsimCheckoutLaunchCreating>(m_state))
        co_return;
    // The run goes on when the sheet closes and its launcher is released.
    const std::shared_ptr<EsimCheckoutLauncher> self = shared_from_this();
    setState(EsimCheckoutLaunchCreating{});
    try {
        auto steps = runSteps(std::move(call));
        co_await std::move(steps);
    } catch (...) {
        setState(EsimCheckoutLaunchFailure{reasonOf(std::current_exception())});
    }
}

QCoro::Task<> EsimCheckoutLauncher::runSteps(Call call)
{
    // The services are read before the first suspension and held as shared pointers, since the
    // launcher may be released while the run waits.
    const std::shared_ptr<const EsimRepository> repository = m_ref.read(esimRepositoryProvider);
    const std::shared_ptr<PaymentSheet> sheet = m_ref.read(paymentSheetProvider);
    const std::shared_ptr<KorvelStripeInitializer> stripe = m_ref.read(stripeInitializerProvider);
    // An order or top-up that no sheet could take payment for would only be left unpaid on the back
    // end, so nothing is created then (a signed-out user still hears that they must sign in).
    if (!sheet->canPresent()) {
        setState(EsimCheckoutLaunchFailure{m_ref.read(magicLinkSessionProvider)->isSignedIn()
                                               ? EsimCheckoutLaunchReason::launchFailed
                                               : EsimCheckoutLaunchReason::signedOut});
        co_return;
    }
    // The repository reads the session's token at each call, so a repeat after a refresh
    // carries the new one; the wrapper's token is not used.
    std::function<QCoro::Task<KorvelEsimCheckout>(QString)> attempt = [repository, call](QString) {
        return call(*repository);
    };
    auto creating = withAutoRefresh<KorvelEsimCheckout>(m_ref, std::move(attempt));
    // An error thrown here is left to run, which maps it by type and status. Errors of the sheet
    // are caught further down instead.
    const KorvelEsimCheckout checkout = co_await std::move(creating);

    // This field is handed to the sheet as the payment's client secret, so without it there is
    // nothing to present.
    if (checkout.checkoutUrl.isEmpty()) {
        setState(EsimCheckoutLaunchFailure{EsimCheckoutLaunchReason::launchFailed});
        co_return;
    }
    // The key arrives with the checkout and has to be in place before the sheet is initialised.
    if (!stripe->applyKey(sheet, checkout.publishableKey)) {
        setState(EsimCheckoutLaunchFailure{EsimCheckoutLaunchReason::gatewayUnavailable});
        co_return;
    }
    // A separate try gives sheet errors the reason launchFailed; in run's handler they could end
    // as unknown.
    try {
        PaymentSheetParams params{
            .customFlow = false,
            .paymentIntentClientSecret = checkout.checkoutUrl,
            .merchantDisplayName = QStringLiteral("Korvel"),
            .style = PaymentSheetStyle::system,
            .allowsDelayedPaymentMethods = true,
        };
        auto initialising = sheet->initPaymentSheet(std::move(params));
        co_await std::move(initialising);
        auto presenting = sheet->presentPaymentSheet();
        co_await std::move(presenting);
    } catch (const PaymentSheetException& e) {
        // Cancelling is no failure, but the checkout has been created by now. Buying again makes a
        // new call and does not reuse it.
        setState(e.code() == PaymentSheetException::Code::cancelled
                     ? EsimCheckoutLaunchState{EsimCheckoutLaunchIdle{}}
                     : EsimCheckoutLaunchFailure{EsimCheckoutLaunchReason::launchFailed});
        co_return;
    } catch (...) {
        setState(EsimCheckoutLaunchFailure{EsimCheckoutLaunchReason::launchFailed});
        co_return;
    }
    // The list of owned eSIMs is invalidated before the state changes, so a listener that reacts
    // to Redirected does not come ahead of it.
    if (!m_released)
        m_ref.invalidate(myEsimsProvider);
    setState(EsimCheckoutLaunchRedirected{});
}

// The launcher has to be made by make_shared, because run calls shared_from_this, which throws for
// an object no shared pointer owns.
const Provider<std::shared_ptr<EsimCheckoutLauncher>> esimCheckoutLauncherProvider{
    QStringLiteral("esimCheckoutLauncherProvider"), [](Ref ref) { return std::make_shared<EsimCheckoutLauncher>(ref); },
    Lifetime::AutoDispose};

}  // namespace korvel
