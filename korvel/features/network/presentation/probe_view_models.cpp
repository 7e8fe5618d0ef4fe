/*
 * Runs the ping, traceroute, signal and transport panels, each turning the steps of an
 * asynchronous job into rows and texts for the page. A start call sets a running flag, clears old
 * results and detaches a coroutine, while the signal panel does much the same from a periodic
 * timer. The coroutines hold shared copies of the service or probes and of an `alive` flag that
 * the destructor clears. After each wait they check that flag before touching a member, since the
 * panel may have been deleted meanwhile. When a run completes, the running flag is cleared before
 * `changed` and `ended` are emitted, so a handler can start another.
 */
#include "features/network/presentation/probe_view_models.h"

#include "features/network/application/signal_reading.h"
#include "uncaught_errors.h"

namespace korvel {
namespace {

// A port text as a port, none unless it is a whole number from 1 to 65535.
std::optional<quint16> portOf(const QString& text)
{
    bool ok = false;
    // Parsed as an int so the range can be tested before narrowing: 70000 is refused here, while a
    // direct cast to 16 bits would make it 4464. Text that is not a number clears `ok`.
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

}  // namespace

PingViewModel::PingViewModel(std::shared_ptr<WifiInfoService> service, std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_clock(std::move(clock))
{
}

// Tells a run that is still waiting to stop at its next check.
PingViewModel::~PingViewModel()
{
    *m_alive = false;
}

void PingViewModel::setHost(const QString& host)
{
    // Writing the same text back, as a two-way binding may do, causes no signal.
    if (m_host == host)
        return;
    m_host = host;
    emit hostChanged();
}

// Numbers the requests from 1 by position. One without an answer keeps its row but has no `rttMs`:
// 12.5 followed by none gives {seq 1, rttMs 12.5} and {seq 2}.
QVariantList PingViewModel::results() const
{
    QVariantList entries;
    for (int i = 0; i < m_roundTrips.size(); ++i) {
        QVariantMap entry{{QStringLiteral("seq"), i + 1}};
        if (m_roundTrips[i])
            entry.insert(QStringLiteral("rttMs"), *m_roundTrips[i]);
        entries.append(entry);
    }
    return entries;
}

void PingViewModel::start()
{
    if (m_running)
        return;
    m_running = true;
    m_roundTrips.clear();
    emit changed();
    // The run gets its own trimmed copy, so editing the host during a run does not change its
    // target.
    detach(run(m_host.trimmed()));
}

QCoro::Task<> PingViewModel::run(QString host)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<WifiInfoService> service = m_service;
    const std::shared_ptr<Clock> clock = m_clock;
    // Once per run: a slow resolver costs the run one wait, not one per request.
    auto resolving = service->targetAddress(host);
    // May be none; the loop still makes its requests and records what each returns.
    const std::optional<QHostAddress> target = co_await std::move(resolving);
    if (!*alive)
        co_return;
    for (int seq = 1; seq <= kRequests; ++seq) {
        auto pinging = service->pingAddress(target);
        const std::optional<double> rtt = co_await std::move(pinging);
        if (!*alive)
            co_return;
        // Appended and announced one by one, so rows appear while the run goes on.
        m_roundTrips.append(rtt);
        emit changed();
        // The pause follows the last request too, so `ended` comes one gap after the final row.
        auto pausing = clock->sleep(kGap);
        co_await std::move(pausing);
        if (!*alive)
            co_return;
    }
    m_running = false;
    emit changed();
    emit ended();
}

TracerouteViewModel::TracerouteViewModel(std::shared_ptr<WifiInfoService> service, QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
}

TracerouteViewModel::~TracerouteViewModel()
{
    *m_alive = false;
}

void TracerouteViewModel::setHost(const QString& host)
{
    if (m_host == host)
        return;
    m_host = host;
    emit hostChanged();
}

// Optional values get a key only when present, so the page must expect `address`, `reverseName` or
// `rttMs` to be missing.
QVariantList TracerouteViewModel::hopEntries() const
{
    QVariantList entries;
    for (const HopReading& hop : m_hops) {
        QVariantMap entry{{QStringLiteral("ttl"), hop.ttl}, {QStringLiteral("reached"), hop.reached}};
        if (hop.address)
            entry.insert(QStringLiteral("address"), *hop.address);
        if (hop.reverseName)
            entry.insert(QStringLiteral("reverseName"), *hop.reverseName);
        if (hop.rttMs)
            entry.insert(QStringLiteral("rttMs"), *hop.rttMs);
        entries.append(entry);
    }
    return entries;
}

// True when the target was reached within two hops: reached at ttl 2 counts, at ttl 3 it does not.
// With no hops yet it is false.
bool TracerouteViewModel::suspect() const
{
    return std::any_of(m_hops.cbegin(), m_hops.cend(),
                       [](const HopReading& hop) { return hop.reached && hop.ttl <= 2; });
}

void TracerouteViewModel::start()
{
    if (m_running)
        return;
    m_running = true;
    m_hops.clear();
    emit changed();
    detach(run(m_host.trimmed()));
}

QCoro::Task<> TracerouteViewModel::run(QString host)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<WifiInfoService> service = m_service;
    // The service calls this during the trace, possibly after the panel is gone, so it carries the
    // flag and checks it before using `this`.
    std::function<void(const HopReading&)> onHop = [this, alive](const HopReading& hop) {
        if (!*alive)
            return;
        m_hops.append(hop);
        emit changed();
    };
    auto tracing = service->traceroute(host, std::move(onHop));
    co_await std::move(tracing);
    if (!*alive)
        co_return;
    m_running = false;
    emit changed();
    emit ended();
}

SignalViewModel::SignalViewModel(std::shared_ptr<WifiInfoService> service, std::shared_ptr<Clock> clock,
                                 QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
    // The first reading starts now instead of one interval later.
    poll();
    m_timer = clock->periodic(kInterval, [this] { poll(); });
}

SignalViewModel::~SignalViewModel()
{
    *m_alive = false;
}

int SignalViewModel::bars() const
{
    // Without a strength there are no bars, and likewise the verdict is empty.
    return hasStrength() ? signalBars(strength()) : 0;
}

QString SignalViewModel::verdict() const
{
    return hasStrength() ? signalVerdict(strength()) : QString();
}

// Skips the tick while a reading is still out, so slow readings do not pile up or overlap.
void SignalViewModel::poll()
{
    if (m_reading)
        return;
    m_reading = true;
    detach(read());
}

QCoro::Task<> SignalViewModel::read()
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<WifiInfoService> service = m_service;
    try {
        auto reading = service->read();
        const WifiSnapshot snapshot = co_await std::move(reading);
        if (!*alive)
            co_return;
        m_reading = false;
        // Built from the previous history and the new snapshot, then published together with that
        // snapshot by one signal.
        m_history = nextSignalHistory(m_history, snapshot);
        m_snapshot = snapshot;
        emit changed();
    } catch (...) {
        // Frees the next tick to try again; the last snapshot and history stay on show. The error
        // is reported even if the panel is gone.
        if (*alive)
            m_reading = false;
        reportUncaughtError(std::current_exception());
    }
}

TransportViewModel::TransportViewModel(std::shared_ptr<TransportProbes> probes, QObject* parent)
    : QObject(parent), m_probes(std::move(probes))
{
}

TransportViewModel::~TransportViewModel()
{
    *m_alive = false;
}

// Takes the texts unchecked; hosts and ports are validated when a test runs.
void TransportViewModel::setFields(QString tcpHost, QString tcpPort, QString udpHost, QString udpPort)
{
    m_tcpHost = std::move(tcpHost);
    m_tcpPort = std::move(tcpPort);
    m_udpHost = std::move(udpHost);
    m_udpPort = std::move(udpPort);
    emit fieldsChanged();
}

QVariantList TransportViewModel::resultEntries() const
{
    QVariantList entries;
    for (const TransportResult& result : m_results) {
        QVariantMap entry{{QStringLiteral("protocol"), result.protocol},
                          {QStringLiteral("ok"), result.ok},
                          {QStringLiteral("message"), result.message}};
        if (result.ms)
            entry.insert(QStringLiteral("ms"), *result.ms);
        entries.append(entry);
    }
    return entries;
}

// `protocol` must match the result's own text, "TCP" or "UDP". No result yet gives a dash, a
// failure "FAIL", and a success its time, such as "35 ms", or "OK" if it has none.
QString TransportViewModel::resultValue(const QString& protocol) const
{
    const auto result = std::find_if(m_results.cbegin(), m_results.cend(),
                                     [&](const TransportResult& r) { return r.protocol == protocol; });
    if (result == m_results.cend())
        return QStringLiteral("—");
    if (!result->ok)
        return QStringLiteral("FAIL");
    if (!result->ms)
        return QStringLiteral("OK");
    return QStringLiteral("%1 ms").arg(*result->ms);
}

// The total is fixed at 2, so after a good TCP probe with UDP still pending it reads "1/2 OK".
QString TransportViewModel::status() const
{
    return QStringLiteral("%1/2 OK").arg(
        std::count_if(m_results.cbegin(), m_results.cend(), [](const TransportResult& r) { return r.ok; }));
}

void TransportViewModel::runTest()
{
    if (m_running)
        return;
    m_running = true;
    m_results.clear();
    emit changed();
    detach(run(m_tcpHost.trimmed(), m_tcpPort.trimmed(), m_udpHost.trimmed(), m_udpPort.trimmed()));
}

// Checks both inputs before probing, so a bad UDP port also stops the TCP probe. If both are bad,
// only the TCP message appears.
QCoro::Task<> TransportViewModel::run(QString tcpHost, QString tcpPort, QString udpHost, QString udpPort)
{
    const std::optional<quint16> tcp = portOf(tcpPort);
    const std::optional<quint16> udp = portOf(udpPort);
    // Nothing has been awaited yet, so the members can be used without the `alive` check. An input
    // error leaves one row without a time.
    if (tcpHost.isEmpty() || !tcp) {
        m_results = {{QStringLiteral("TCP"), false, QStringLiteral("Enter a valid TCP host and port."), std::nullopt}};
        m_running = false;
        emit changed();
        emit ended();
        co_return;
    }
    if (udpHost.isEmpty() || !udp) {
        m_results = {{QStringLiteral("UDP"), false, QStringLiteral("Enter a valid UDP host and port."), std::nullopt}};
        m_running = false;
        emit changed();
        emit ended();
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<TransportProbes> probes = m_probes;
    // The probes run one after the other, and a failed TCP probe does not stop the UDP one. With
    // about 4 s for each, a run can take about 8 s.
    auto tcpProbe = probes->probeTcp(tcpHost, *tcp);
    const TransportResult tcpResult = co_await std::move(tcpProbe);
    if (!*alive)
        co_return;
    // Shows the TCP row while the UDP probe is still running.
    m_results = {tcpResult};
    emit changed();
    auto udpProbe = probes->probeUdpDns(udpHost, *udp);
    const TransportResult udpResult = co_await std::move(udpProbe);
    if (!*alive)
        co_return;
    m_results = {tcpResult, udpResult};
    m_running = false;
    emit changed();
    emit ended();
}

}  // namespace korvel
