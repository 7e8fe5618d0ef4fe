#include "features/vpn/application/vpn_connect_attempts.h"

#include "features/vpn/application/v2ray_engine.h"
#include "uncaught_errors.h"

#include <QCoroTask>

namespace korvel {
namespace {

bool busy(EngineStage stage)
{
    return stage == EngineStage::connecting || stage == EngineStage::initializing;
}

}  // namespace

VpnConnectAttempts::VpnConnectAttempts(std::shared_ptr<V2rayEngine> engine, std::shared_ptr<Clock> clock,
                                       std::function<void()> timedOut)
    : m_engine(std::move(engine)), m_clock(std::move(clock)), m_timedOut(std::move(timedOut))
{
    // A connect that succeeds, fails or is cancelled disarms the time-out.
    m_stages = QObject::connect(m_engine.get(), &V2rayEngine::changed, [this] {
        if (!busy(m_engine->snapshot().stage))
            m_timeout.reset();
    });
    // The engine tells every stop, so no caller has to remember the attempt; a connect replacing an
    // earlier core does not ask for one, so an attempt never ends itself.
    m_stops = QObject::connect(m_engine.get(), &V2rayEngine::stopRequested, [this] { end(); });
}

VpnConnectAttempts::~VpnConnectAttempts()
{
    QObject::disconnect(m_stages);
    QObject::disconnect(m_stops);
}

VpnConnectAttempts::Id VpnConnectAttempts::begin()
{
    if (!m_timeout)
        m_timeout = m_clock->singleShot(kTimeout, [this] { onTimeout(); });
    return ++m_current;
}

void VpnConnectAttempts::end()
{
    ++m_current;
}

void VpnConnectAttempts::cancel()
{
    m_timeout.reset();
    end();
}

void VpnConnectAttempts::switchServer(const QString& link, const QString& label)
{
    end();
    QCoro::connect(settled(m_engine->switchServer(link, label)), m_engine.get(), [] {});
}

void VpnConnectAttempts::onTimeout()
{
    m_timeout.reset();
    if (!busy(m_engine->snapshot().stage))
        return;
    end();
    detach(m_engine->disconnect(QStringLiteral("home_connect_timeout")));
    m_timedOut();
}

}  // namespace korvel
