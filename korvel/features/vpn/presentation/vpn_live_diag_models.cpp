#include "features/vpn/presentation/vpn_live_diag_models.h"

#include "api/shared_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/application/vpn_log_provider.h"
#include "features/vpn/application/vpn_system_probe_provider.h"
#include "state/notifier_provider.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

#include <QClipboard>
#include <QGuiApplication>

namespace korvel {

namespace {

const Provider<std::shared_ptr<vpn::VpnLogBuffer>> homeVpnLogInstanceProvider{
    QStringLiteral("homeVpnLogInstanceProvider"), [](Ref) { return std::make_shared<vpn::VpnLogBuffer>(); }};

std::shared_ptr<vpn::VpnLogBuffer> logOf(ProviderContainer& container, VpnDiagVariant variant)
{
    return container.read(variant == VpnDiagVariant::home ? homeVpnLogProvider : vpnLogProvider);
}

}  // namespace

const Provider<std::shared_ptr<vpn::VpnLogBuffer>> homeVpnLogProvider{
    QStringLiteral("homeVpnLogProvider"), [](Ref ref) { return watchNotifier(ref, homeVpnLogInstanceProvider); }};

const StateProvider<int> homeVpnReconnectCountProvider{QStringLiteral("homeVpnReconnectCountProvider"),
                                                       [](Ref) { return 0; }};

bool isAlertLogLine(const QString& line)
{
    for (const char* mark : {"⚠️", "FAIL", "reason=", "relief"}) {
        if (line.contains(QString::fromUtf8(mark)))
            return true;
    }
    return false;
}

VpnLiveDiagCardModel::VpnLiveDiagCardModel(ProviderContainer& container, VpnDiagVariant variant, QObject* parent)
    : QObject(parent), m_container(container), m_log(logOf(container, variant)),
      m_counter(variant == VpnDiagVariant::home ? homeVpnReconnectCountProvider : vpnReconnectCountProvider),
      m_clock(container.read(clockProvider)), m_followsEngine(variant == VpnDiagVariant::diagnostics)
{
    m_snapshots =
        container.listen(engineSnapshotProvider,
                         [this](const EngineSnapshot& snapshot) {
                             m_packetsUp = snapshot.hevPacketsUp;
                             m_packetsDown = snapshot.hevPacketsDown;
                             emit changed();
                             if (m_followsEngine && (snapshot.stage == EngineStage::connected) != m_connected) {
                                 m_connected = !m_connected;
                                 if (m_timer)
                                     restartSchedule();
                             }
                         },
                         {.fireImmediately = true});
    m_counterSubscription = container.listen(m_counter.provider(),
                                             [this](const int& count) {
                                                 m_reconnectCount = count;
                                                 emit changed();
                                             },
                                             {.fireImmediately = true});
    restartSchedule();
}

VpnLiveDiagCardModel::~VpnLiveDiagCardModel()
{
    *m_alive = false;
}

void VpnLiveDiagCardModel::setConnected(bool connected)
{
    if (m_followsEngine || connected == m_connected)
        return;
    m_connected = connected;
    emit changed();
    restartSchedule();
}

QString VpnLiveDiagCardModel::packets() const
{
    return QStringLiteral("%1/%2").arg(m_packetsUp).arg(m_packetsDown);
}

void VpnLiveDiagCardModel::resetReconnects()
{
    m_counter.set(m_container, 0);
}

void VpnLiveDiagCardModel::restartSchedule()
{
    m_timer = m_clock->periodic(kProbeInterval, [this] { detach(probe()); });
    detach(probe());
}

QCoro::Task<> VpnLiveDiagCardModel::probe()
{
    if (m_probing)
        co_return;
    if (!m_connected) {
        m_probeText = QStringLiteral("OFF");
        m_publicIp = QStringLiteral("—");
        emit changed();
        co_return;
    }
    m_probing = true;
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<vpn::VpnLogBuffer> log = m_log;
    try {
        auto probing = m_container.read(vpnSystemProbeProvider)();
        const vpn::VpnSystemProbeReport report = co_await std::move(probing);
        if (!*alive)
            co_return;
        m_probeText = report.connectivity.ok ? report.connectivity.value : QStringLiteral("optional miss");
        m_publicIp = report.publicIp.value;
        const bool failed = !(report.dns.ok && report.directIp.ok && report.publicIp.ok);
        if (!m_loggedOnce || failed || m_publicIp != m_lastPublicIp) {
            log->add(report.logLine());
            m_loggedOnce = true;
        }
        if (m_publicIp != QStringLiteral("FAIL"))
            m_lastPublicIp = m_publicIp;
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        m_probeText = QStringLiteral("FAIL");
        m_publicIp = QStringLiteral("—");
        m_probing = false;
        emit changed();
        log->add(
            QStringLiteral("probe  source=system  hev_packets=%1  error=%2")
                .arg(packets(),
                     vpn::compactVpnProbeError(errorTypeName(std::current_exception()), QString::fromUtf8(e.what()))));
        co_return;
    }
    m_probing = false;
    emit changed();
}

VpnLogPanelModel::VpnLogPanelModel(ProviderContainer& container, VpnDiagVariant variant, QObject* parent)
    : QObject(parent), m_container(container), m_variant(variant), m_snackbar(container.read(snackbarQueueProvider))
{
    if (variant == VpnDiagVariant::diagnostics) {
        m_engineLog = container.listen(vpnLogProvider,
                                       [this](const std::shared_ptr<vpn::VpnLogBuffer>& log) {
                                           m_engineLines = log->lines();
                                           emit changed();
                                       },
                                       {.fireImmediately = true});
    }
    m_timer = container.read(clockProvider)->periodic(kRefreshInterval, [this] { detach(refresh()); });
    detach(refresh());
}

VpnLogPanelModel::~VpnLogPanelModel()
{
    *m_alive = false;
}

QStringList VpnLogPanelModel::lineTexts() const
{
    QStringList shown;
    for (const QString& line : m_nativeText.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            shown.append(line);
    }
    return shown + m_engineLines;
}

QString VpnLogPanelModel::title() const
{
    const auto count = lineTexts().size();
    return m_variant == VpnDiagVariant::home ? QStringLiteral("VPN LOG · native (%1) · b9").arg(count)
                                             : QStringLiteral("VPN LOG (%1)").arg(count);
}

QVariantList VpnLogPanelModel::lines() const
{
    QVariantList rows;
    for (const QString& line : lineTexts())
        rows.append(QVariantMap{{QStringLiteral("text"), line}, {QStringLiteral("alert"), isAlertLogLine(line)}});
    return rows;
}

QString VpnLogPanelModel::copyText() const
{
    if (m_variant == VpnDiagVariant::home)
        return m_nativeText;
    QStringList blocks;
    if (!m_nativeText.isEmpty())
        blocks.append(m_nativeText);
    if (!m_engineLines.isEmpty())
        blocks.append(QStringLiteral("--- in-app log ---\n") + m_engineLines.join(QLatin1Char('\n')));
    return blocks.join(QStringLiteral("\n\n"));
}

void VpnLogPanelModel::copy()
{
    QGuiApplication::clipboard()->setText(copyText());
    m_snackbar->show(QStringLiteral("VPN log copied"), 1000);
}

void VpnLogPanelModel::clear()
{
    detach(clearAndRefresh());
}

QCoro::Task<> VpnLogPanelModel::refresh()
{
    const std::shared_ptr<bool> alive = m_alive;
    auto reading = m_container.read(v2rayEngineProvider)->readNativeVpnLog();
    const QString text = co_await std::move(reading);
    if (!*alive)
        co_return;
    m_nativeText = text;
    emit changed();
}

QCoro::Task<> VpnLogPanelModel::clearAndRefresh()
{
    const std::shared_ptr<bool> alive = m_alive;
    auto clearing = m_container.read(v2rayEngineProvider)->clearNativeVpnLog();
    co_await std::move(clearing);
    if (!*alive)
        co_return;
    if (m_variant == VpnDiagVariant::diagnostics)
        m_container.read(vpnLogProvider)->clear();
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

}  // namespace korvel
