#include "features/vpn/application/vpn_usage_reporter.h"

#include "features/vpn/data/mobile_vpn_client.h"
#include "uncaught_errors.h"

#include "share_link.h"
#include "util/redact.h"
#include "vpn_errors.h"

namespace korvel {

namespace {

// One report; every failure is dropped, the next report goes out as usual.
QCoro::Task<> sendReport(std::shared_ptr<MobileVpnClient> client, QString token, QString sessionId, qint64 up,
                         qint64 down, std::optional<QString> nodeId, QDateTime startedAt,
                         std::optional<QDateTime> endedAt, std::optional<qint64> duration)
{
    try {
        std::optional<QDateTime> started = startedAt;
        co_await client->reportUsage(std::move(token), down, up, duration, std::move(endedAt), std::move(nodeId),
                                     std::move(sessionId), std::move(started));
    } catch (...) {
    }
}

}  // namespace

VpnUsageReporter::VpnUsageReporter(std::shared_ptr<MobileVpnClient> client, Sources sources)
    : m_client(std::move(client)), m_sources(std::move(sources)), m_clock(*m_sources.clock)
{
}

VpnUsageReporter::~VpnUsageReporter()
{
    dispose();
}

void VpnUsageReporter::dispose()
{
    m_timer.reset();
}

std::optional<QString> VpnUsageReporter::nodeIdForLabel(const std::optional<QString>& label)
{
    if (!label || !label->contains(QStringLiteral("://")))
        return label;
    try {
        const vpn::ParsedVpnUri parsed = vpn::parseVpnUri(*label);
        if (!parsed.remark().trimmed().isEmpty())
            return parsed.remark().trimmed();
    } catch (const vpn::FormatException&) {
    }
    return redactUri(label->trimmed());
}

void VpnUsageReporter::onSnapshot(const EngineSnapshot& snapshot)
{
    if (snapshot.stage == EngineStage::connected) {
        m_lastConnected = snapshot;
        if (!m_session)
            start(snapshot);
    } else if (m_session) {
        end();
    }
}

void VpnUsageReporter::start(const EngineSnapshot& snapshot)
{
    std::optional<QString> nodeId = m_sources.accountNodeId ? m_sources.accountNodeId() : std::nullopt;
    if (!nodeId)
        nodeId = nodeIdForLabel(snapshot.label);
    m_session = Session{m_sources.newSessionId(), m_clock.currentDateTime(), std::move(nodeId)};
    m_timer = m_clock.periodic(kPeriod, [this] { send(false); });
}

void VpnUsageReporter::end()
{
    m_timer.reset();
    send(true);
    // The final report carries its own copy, so a session starting at once gets a new id.
    m_session.reset();
}

void VpnUsageReporter::send(bool final)
{
    if (!m_session || !m_lastConnected)
        return;
    QString token;
    try {
        token = m_sources.accessToken();
    } catch (...) {
        return;
    }
    if (token.isEmpty())
        return;
    std::optional<QDateTime> endedAt;
    std::optional<qint64> duration;
    if (final) {
        endedAt = m_clock.currentDateTime();
        duration = m_session->startedAt.secsTo(*endedAt);
    }
    detach(sendReport(m_client, std::move(token), m_session->id, m_lastConnected->uploadBytes,
                      m_lastConnected->downloadBytes, m_session->nodeId, m_session->startedAt, endedAt, duration));
}

}  // namespace korvel
