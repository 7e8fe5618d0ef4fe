/*
 * Gathers what the VPN diagnostics screen shows and copies: the chosen node, the session tokens,
 * two reports and a version probe of the XRay library. Node and tokens are read from the providers
 * at each call, and the constructor's listeners only signal that they changed; the reports are
 * rendered from the last `AsyncValue` their listeners stored. Copies take two routes, `copy` for
 * plain text and `copySecret` for links, tokens and configurations. Probing and testing a node
 * also write to the VPN log.
 */
#include "features/vpn/presentation/korvel_vpn_diagnostics_view_model.h"

#include "api/shared_providers.h"
#include "dev_config.h"
#include "errors.h"
#include "features/auth/application/auth_providers.h"
#include "features/auth/application/magic_link_session.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/application/vpn_log_provider.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "features/vpn/data/xray_probe.h"
#include "platform/method_channel.h"
#include "platform/platform_providers.h"
#include "platform/secret_clipboard.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"
#include "util/redact.h"
#include "vpn_log_buffer.h"
#include "xray/xray_config.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>

namespace korvel {
namespace {

const ScreenRegistration kVpnDiagnosticsScreen{{
    .id = QStringLiteral("KorvelVpnDiagnostics"),
    .folder = QStringLiteral("features/vpn/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelVpnDiagnosticsViewModel(context.container, context.page);
    },
}};

// How long a copy confirmation stays; a failed XRay conversion uses `kXrayFailureMs` instead.
constexpr int kSnackbarMs = 1000;
// Shown for an absent value and also compared against: `node` treats a label equal to it as no
// label.
const QString kNone = QStringLiteral("\u2014");

// Turns a provider's value into a map with a `state` of error, loading or data; `data` is called
// only for a settled value. The order of the checks matters: a settled failure that still holds an
// older value must show as an error, and a reload shows as loading even when an older value is at
// hand.
template<typename T>
QVariantMap reportState(const AsyncValue<T>& value, const std::function<QVariantMap(const T&)>& data)
{
    // Only a fixed name for the exception type is shown; its message is left out.
    if (value.hasError() && !value.isLoading())
        return {{"state", "error"}, {"error", QStringLiteral("Fetch failed: ") + diagnosticsErrorType(value.error())}};
    if (!value.hasValue() || value.isLoading())
        return {{"state", "loading"}};
    QVariantMap map = data(value.value());
    // Inserted last, so it wins over a `state` key that the report's own map might hold.
    map.insert("state", "data");
    return map;
}

}  // namespace

// Shortens a token so it can be recognised but not read. An absent one gives the dash and an empty
// one stays empty, so the two can be told apart. From 25 characters on, the first 12 and last 8
// are kept: a token of 40 hides 20, one of 25 hides 5. Anything shorter goes to `redactBytes`,
// since 20 visible characters would reveal nearly all of it.
QString redactedToken(const std::optional<QString>& token)
{
    if (!token)
        return kNone;
    if (token->isEmpty())
        return {};
    if (token->size() >= 25)
        return token->left(12) + QStringLiteral("\u2026") + token->right(8);
    return redactBytes(token);
}

// Rethrows the stored exception to learn its type, so `error` must not be null. Handlers are tried
// from top to bottom, so a more specific type has to stand above its base class.
QString diagnosticsErrorType(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException&) {
        return QStringLiteral("KorvelApiException");
    } catch (const KorvelTransportException&) {
        return QStringLiteral("KorvelTransportException");
    } catch (const std::logic_error&) {
        return QStringLiteral("StateError");
    } catch (...) {
        return QStringLiteral("Exception");
    }
}

// Position 3 with scheme vmess, no kind, host h and port 443 gives "#3 vmess - h:443". Without a
// host the port is dropped as well and a single "-" takes their place.
QString diagnosticNodeLine(int position, const QString& scheme, const std::optional<QString>& kind, const QString& host,
                           int port)
{
    const QString address = host.isEmpty() ? QStringLiteral("-") : host + QLatin1Char(':') + QString::number(port);
    // Scheme, kind and address go in through one `arg` call, which fills them in together; chained
    // calls would replace a "%3" that happened to occur inside an earlier value.
    return QStringLiteral("#%1 %2 %3 %4").arg(position).arg(scheme, kind.value_or(QStringLiteral("-")), address);
}

KorvelVpnDiagnosticsViewModel::KorvelVpnDiagnosticsViewModel(ProviderContainer& container, PageHandle page,
                                                             QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)),
      m_secretOnClipboard(container.read(secretClipboardProvider)),
      m_liveDiag(std::make_unique<VpnLiveDiagCardModel>(container, VpnDiagVariant::diagnostics)),
      m_logPanel(std::make_unique<VpnLogPanelModel>(container, VpnDiagVariant::diagnostics))
{
    // One generic lambda serves four providers of different value types; the `std::function`
    // around it spells out the type for each `listen`. No immediate call is asked for, because
    // `node` reads the providers itself when called.
    const auto nodeChange = [this](const auto&) { emit nodeChanged(); };
    m_subscriptions.push_back(
        container.listen(v2rayEngineProvider, std::function<void(const std::shared_ptr<V2rayEngine>&)>(nodeChange)));
    m_subscriptions.push_back(container.listen(activeSublinkServerProvider.provider(),
                                               std::function<void(const std::optional<vpn::VpnNode>&)>(nodeChange)));
    m_subscriptions.push_back(container.listen(activeDevServerProvider.provider(),
                                               std::function<void(const std::optional<DevTestServer>&)>(nodeChange)));
    m_subscriptions.push_back(container.listen(activeServiceProvider.provider(),
                                               std::function<void(const std::optional<MobileService>&)>(nodeChange)));
    m_subscriptions.push_back(container.listen(
        magicLinkSessionProvider, [this](const std::shared_ptr<MagicLinkSession>&) { emit tokensChanged(); }));
    // The two reports are kept as members, so their listeners ask for the current value at once;
    // otherwise `m_config` and `m_target` would stay at their defaults until the next change. The
    // value is stored before the signal, so a handler reads the new report.
    m_subscriptions.push_back(container.listen(vpnConfigDiagnosticsProvider,
                                               [this](const AsyncValue<VpnConfigDiagnosticsReport>& value) {
                                                   m_config = value;
                                                   emit reportsChanged();
                                               },
                                               {.fireImmediately = true}));
    m_subscriptions.push_back(container.listen(vpnTargetSublinkNodeDiagnosticProvider,
                                               [this](const AsyncValue<VpnSublinkNodeDiagnosticReport>& value) {
                                                   m_target = value;
                                                   emit reportsChanged();
                                               },
                                               {.fireImmediately = true}));
}

KorvelVpnDiagnosticsViewModel::~KorvelVpnDiagnosticsViewModel() = default;

void KorvelVpnDiagnosticsViewModel::back()
{
    m_page.back(QStringLiteral("/settings"));
}

// Failure is judged from the text, not from a stored flag, so it depends on the wording in
// `runProbe`: a code "xray_x" without a message becomes "xray_x: -" and matches by its prefix. A
// new failure text must fit one of these three patterns to count as failed. While a probe runs the
// answer is no, whatever the text.
bool KorvelVpnDiagnosticsViewModel::probeFailed() const
{
    return !m_probeRunning
        && (m_probeResult.contains(QLatin1String("Exception")) || m_probeResult.contains(QLatin1String("unavailable"))
            || m_probeResult.startsWith(QLatin1String("xray_")));
}

void KorvelVpnDiagnosticsViewModel::runProbe()
{
    // One probe at a time: a second tap while one runs is ignored.
    if (m_probeRunning)
        return;
    m_probeRunning = true;
    m_probeResult = QStringLiteral("Checking\u2026");
    emit probeChanged();
    // The outcome is a pair of success and text, and the exceptions caught here become a failed
    // pair instead of leaving the task. The messenger is taken as a shared pointer by value, so
    // the frame keeps it alive while `XRayProbe` works on it across the wait.
    auto probe = [](std::shared_ptr<engine::ChannelMessenger> messenger) -> QCoro::Task<std::pair<bool, QString>> {
        try {
            XRayProbe xray(*messenger);
            auto asking = xray.version();
            const QString version = co_await std::move(asking);
            // An empty version still counts as success, since the library did answer.
            co_return std::pair<bool, QString>{
                true, version.isEmpty() ? QStringLiteral("Loaded, but version is empty.") : version};
        } catch (const PlatformException& error) {
            // Keeps the platform's error code in front of the message, which is what `probeFailed`
            // looks at; an empty message shows as "-".
            co_return std::pair<bool, QString>{
                false,
                error.code() + QStringLiteral(": ")
                    + (error.message().isEmpty() ? QStringLiteral("-") : error.message())};
        } catch (const MissingPluginException& error) {
            co_return std::pair<bool, QString>{false, error.toString()};
        } catch (const std::exception& error) {
            co_return std::pair<bool, QString>{false, QStringLiteral("Exception: ") + QString::fromUtf8(error.what())};
        }
    };
    // The log is fetched before the wait and captured, so the result goes to the log that was
    // current when the probe began.
    const auto log = m_container.read(vpnLogProvider);
    QCoro::connect(
        probe(m_container.read(channelMessengerProvider)), this, [this, log](const std::pair<bool, QString>& outcome) {
            // Text and running flag are both set before the signal, because `probeFailed` needs
            // the two together. With this object as context, a result that arrives after it is
            // destroyed is neither shown nor logged.
            m_probeResult = outcome.second;
            m_probeRunning = false;
            log->add((outcome.first ? QStringLiteral("xray probe OK: ") : QStringLiteral("xray probe FAIL: "))
                     + outcome.second);
            emit probeChanged();
        });
}

// Describes the current choice, with a picked node first, then a developer server, then a service.
// With a node and a service both set, the source is "SELECTED" and the label is the node's, while
// the service only adds a line to the summary.
QVariant KorvelVpnDiagnosticsViewModel::node() const
{
    const auto link = m_container.read(activeSublinkServerProvider.provider());
    const auto dev = m_container.read(activeDevServerProvider.provider());
    const auto service = m_container.read(activeServiceProvider.provider());
    // A service has no link of its own here, so a service alone leaves this unset.
    const std::optional<QString> uri = link ? std::optional(link->rawUri())
        : dev                               ? std::optional(dev->rawUri)
                                            : std::nullopt;
    const QString label = link ? link->name() : dev ? dev->name : service ? service->name : kNone;
    const QString source = uri ? QStringLiteral("SELECTED")
        : service              ? QStringLiteral("SERVICE PICK")
                               : QStringLiteral("NO NODE");
    QStringList summary{QStringLiteral("source=") + source, QStringLiteral("label=") + label};
    // The summary holds the full link, unlike the shortened `uriShown`, so `copyNode` sends it by
    // the secret route whenever a link is present.
    if (uri)
        summary.append(QStringLiteral("uri=") + *uri);
    if (service)
        summary.append(QStringLiteral("service=") + service->name);
    // An empty link counts as set but not as present: `uriPresent` is false while the source still
    // reads "SELECTED". `serviceNote` is true only for a service picked without any link.
    return QVariantMap{{"source", source},
                       {"label", label},
                       {"labelPresent", label != kNone},
                       {"uriShown", uri ? redactedToken(uri) : kNone},
                       {"uriPresent", uri && !uri->isEmpty()},
                       {"summary", summary.join(QLatin1Char('\n'))},
                       {"serviceNote", bool(service) && !uri}};
}

QVariant KorvelVpnDiagnosticsViewModel::tokens() const
{
    const auto session = m_container.read(magicLinkSessionProvider);
    std::optional<QString> access;
    std::optional<QString> refresh;
    // The bundle is read only once the session is known to be signed in. Otherwise both tokens
    // stay unset, show as dashes and report as not present.
    if (session && session->isSignedIn()) {
        access = session->bundle()->tokens().accessToken();
        refresh = session->bundle()->tokens().refreshToken();
    }
    return QVariantMap{{"signedIn", access && !access->isEmpty()},
                       {"access", redactedToken(access)},
                       {"accessPresent", access && !access->isEmpty()},
                       {"refresh", redactedToken(refresh)},
                       {"refreshPresent", refresh && !refresh->isEmpty()}};
}

QVariant KorvelVpnDiagnosticsViewModel::config() const
{
    return reportState<VpnConfigDiagnosticsReport>(m_config, [](const VpnConfigDiagnosticsReport& report) {
        QVariantList subscriptions;
        // Subscriptions keep the report's order and none is skipped, because `testNode` takes an
        // index into that same list.
        for (const VpnConfigDiagnosticSubscription& sub : report.subscriptions) {
            // Only the last four characters of a longer ID are shown: "ab12cd34" becomes "…cd34".
            // An ID of four or fewer is shown whole, and an empty one reads "none".
            QString masked = sub.subscriptionId.size() > 4 ? QStringLiteral("\u2026") + sub.subscriptionId.right(4)
                : sub.subscriptionId.isEmpty()             ? QStringLiteral("none")
                                                           : sub.subscriptionId;
            // Ends in a space because one of the two parts below always follows. A loaded
            // subscription reads "sub_enabled=true expired=false enabled=true count=3", where the
            // first flag is the subscription's and the later one its configuration's. After a
            // fetch error the error text takes the place of that flag and the count.
            QString status = QStringLiteral("sub_enabled=%1 expired=%2 ")
                                 .arg(sub.enabled ? "true" : "false", sub.expired ? "true" : "false");
            if (sub.fetchError)
                status += QStringLiteral("fetch=") + *sub.fetchError;
            else
                status += QStringLiteral("enabled=%1 count=%2")
                              .arg(sub.configEnabled.value_or(false) ? "true" : "false")
                              .arg(sub.linkCount.value_or(0));
            // Each node carries its own `position`, the number `testNode` expects back, and
            // `canTest`, which that method checks again.
            QVariantList nodes;
            for (const VpnConfigDiagnosticNode& node : sub.nodes)
                nodes.append(QVariantMap{
                    {"position", node.position},
                    {"line", diagnosticNodeLine(node.position, node.scheme, node.kindLabel, node.host, node.port)},
                    {"remark", node.remark},
                    {"error", node.parseError.value_or(QString())},
                    {"canTest", node.canTest()}});
            // `empty` is set only when the fetch succeeded, so a failed fetch is not also reported
            // as a subscription without nodes.
            subscriptions.append(QVariantMap{
                {"title",
                 sub.name.value_or(QStringLiteral("Subscription ") + masked) + QStringLiteral("  sub=") + masked},
                {"status", status},
                {"failed", bool(sub.fetchError)},
                {"empty", sub.nodes.empty() && !sub.fetchError},
                {"nodes", nodes}});
        }
        return QVariantMap{
            {"summary", QStringLiteral("subs %1  nodes %2").arg(report.subscriptions.size()).arg(report.totalNodes())},
            {"parse",
             report.parseFailures() == 0 ? QStringLiteral("PARSE OK")
                                         : QStringLiteral("PARSE FAIL %1").arg(report.parseFailures())},
            {"parseOk", report.parseFailures() == 0},
            {"subscriptions", subscriptions}};
    });
}

QVariant KorvelVpnDiagnosticsViewModel::target() const
{
    return reportState<VpnSublinkNodeDiagnosticReport>(m_target, [](const VpnSublinkNodeDiagnosticReport& report) {
        QVariantMap map{{"line", QStringLiteral("service_id=%1 lines=%2").arg(report.serviceId).arg(report.lineCount)},
                        {"label", report.targetLabel},
                        {"matched", bool(report.matched)}};
        // The match keys are added only when a node matched, so a reader has to look at `matched`
        // before using them. The map carries the node's summary, not its raw link; that is reached
        // through `copyTarget`.
        if (report.matched) {
            const auto& c = *report.matched;
            map.insert("matchLine", diagnosticNodeLine(c.position, c.scheme, c.kindLabel, c.host, c.port));
            map.insert("matchSummary", c.safeSummary);
            map.insert("hasVmessJson", c.hasVmessJson());
        }
        return map;
    });
}

// Names the first setting to fill in. The node ID itself is not looked at: with a token present it
// is taken to be the missing one, so the text has meaning only when the settings are known to be
// incomplete.
QString KorvelVpnDiagnosticsViewModel::nodeApiMissing() const
{
    return m_container.read(v2RaySocksNodeApiSettingsProvider).hasToken
        ? QStringLiteral("missing KORVEL_V2RAYSOCKS_NODE_ID")
        : QStringLiteral("missing KORVEL_V2RAYSOCKS_TOKEN");
}

void KorvelVpnDiagnosticsViewModel::copy(const QString& text, const QString& snackbar)
{
    // Empty text leaves the clipboard as it was and shows no confirmation.
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    m_container.read(snackbarQueueProvider)->show(snackbar, kSnackbarMs);
}

// The route for text that holds a link, a token or a configuration. Empty text is ignored as in
// `copy`, so callers may pass a link that is not there.
void KorvelVpnDiagnosticsViewModel::copySecret(const QString& text, const QString& snackbar)
{
    if (text.isEmpty())
        return;
    m_secretOnClipboard.copy(text);
    m_container.read(snackbarQueueProvider)->show(snackbar, kSnackbarMs);
}

// Converts the link first and touches the clipboard only on success. The result is built from the
// full link, so it takes the secret route.
void KorvelVpnDiagnosticsViewModel::copyXrayConfig(const QString& link, const QString& snackbar)
{
    QString config;
    try {
        config = vpn::xrayConfigText(link);
    } catch (const std::exception&) {
        // Only the type of the failure is shown. `current_exception` has to be called inside the
        // handler, as it is null outside of one.
        m_container.read(snackbarQueueProvider)
            ->show(QStringLiteral("XRay JSON failed: ") + errorTypeName(std::current_exception()), kXrayFailureMs);
        return;
    }
    copySecret(config, snackbar);
}

// `what` names the part to copy; an unknown name, or a part that is absent, does nothing.
void KorvelVpnDiagnosticsViewModel::copyNode(const QString& what)
{
    const QVariantMap current = node().toMap();
    const auto link = m_container.read(activeSublinkServerProvider.provider());
    const auto dev = m_container.read(activeDevServerProvider.provider());
    // Must follow the same precedence as `node`, or the copied link and the label would belong to
    // different servers.
    const QString uri = link ? link->rawUri() : dev ? dev->rawUri : QString();
    // The summary has two branches: without a link it holds only source, label and service and is
    // copied as plain text, while with one it includes the full link and takes the secret route.
    if (what == QLatin1String("label") && current.value("labelPresent").toBool())
        copy(current.value("label").toString(), QStringLiteral("Node label copied"));
    else if (what == QLatin1String("uri"))
        copySecret(uri, QStringLiteral("Node URI copied"));
    else if (what == QLatin1String("summary") && uri.isEmpty())
        copy(current.value("summary").toString(), QStringLiteral("Node summary copied"));
    else if (what == QLatin1String("summary"))
        copySecret(current.value("summary").toString(), QStringLiteral("Node summary copied"));
    else if (what == QLatin1String("xray") && !uri.isEmpty())
        copyXrayConfig(uri, QStringLiteral("XRay config JSON copied"));
}

void KorvelVpnDiagnosticsViewModel::copyToken(const QString& which)
{
    // Session tokens reach the clipboard only for a developer, and not for long.
    if (!m_container.read(devModeProvider.provider()))
        return;
    const auto session = m_container.read(magicLinkSessionProvider);
    if (!session || !session->isSignedIn())
        return;
    const auto& pair = session->bundle()->tokens();
    // Any name other than "access" selects the refresh token.
    const bool access = which == QLatin1String("access");
    copySecret(access ? pair.accessToken() : pair.refreshToken(),
               access ? QStringLiteral("Access token copied") : QStringLiteral("Refresh token copied"));
}

// Only marks the report as outdated; the constructor's listener stores the states that follow and
// signals them.
void KorvelVpnDiagnosticsViewModel::reloadConfig()
{
    m_container.invalidate(vpnConfigDiagnosticsProvider);
}

void KorvelVpnDiagnosticsViewModel::reloadTarget()
{
    m_container.invalidate(vpnTargetSublinkNodeDiagnosticProvider);
}

void KorvelVpnDiagnosticsViewModel::copyConfig()
{
    // Asks only for a value, not for a settled one, so a report still held during a reload can be
    // copied while `config` shows loading.
    if (m_config.hasValue())
        copy(m_config.value().asSafeText(), QStringLiteral("VPN config summary copied"));
}

// Apart from "safe", each choice needs a matched node, and "vmess" also needs its JSON, which is
// checked before it is dereferenced. A choice that cannot be met does nothing.
void KorvelVpnDiagnosticsViewModel::copyTarget(const QString& what)
{
    if (!m_target.hasValue())
        return;
    const auto& report = m_target.value();
    if (what == QLatin1String("safe"))
        copy(report.asSafeText(), QStringLiteral("Target node summary copied"));
    else if (what == QLatin1String("uri") && report.matched)
        copySecret(report.matched->rawUri, QStringLiteral("Target node URI copied"));
    else if (what == QLatin1String("vmess") && report.matched && report.matched->hasVmessJson())
        copySecret(*report.matched->vmessJson, QStringLiteral("VMess JSON copied"));
    else if (what == QLatin1String("xray") && report.matched)
        copyXrayConfig(report.matched->rawUri, QStringLiteral("XRay config JSON copied"));
}

// `subscription` is an index into the report, but `position` is the node's own number and need not
// equal its place in the list. The first testable node with that number is used, and the call ends
// there.
void KorvelVpnDiagnosticsViewModel::testNode(int subscription, int position)
{
    if (!m_config.hasValue())
        return;
    const auto& subs = m_config.value().subscriptions;
    if (subscription < 0 || subscription >= int(subs.size()))
        return;
    for (const VpnConfigDiagnosticNode& node : subs[subscription].nodes) {
        if (node.position != position || !node.canTest())
            continue;
        // Logged before the switch, and by its summary, so the raw link stays out of this log
        // line.
        m_container.read(vpnLogProvider)
            ->add(QStringLiteral("manual test node #%1 %2").arg(node.position).arg(node.safeSummary));
        // Goes straight to the connect attempts and writes no selection provider here, so the test
        // does not itself change the chosen node.
        m_container.read(vpnConnectAttemptsProvider)->switchServer(node.rawUri, node.label());
        return;
    }
}

}  // namespace korvel
