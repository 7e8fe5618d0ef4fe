#include "channel_hub.h"

#include <coroutine>

namespace korvel::engine {

void ChannelHub::setMethodHandler(const QString& channel, MethodHandler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

QCoro::Task<MethodResult> ChannelHub::send(const QString& channel, MethodCall call)
{
    const auto it = m_handlers.constFind(channel);
    if (it == m_handlers.constEnd())
        co_return MethodResult{MethodResult::Kind::MissingPlugin, {}, {}, {}};
    // A copy: the handler may replace itself while it runs.
    const MethodHandler handler = it.value();
    const std::weak_ptr<const bool> hub = m_alive;
    MethodResult result = co_await handler(std::move(call));
    // The caller went with the hub: it stays suspended rather than resume into what has gone.
    if (hub.expired())
        co_await std::suspend_always{};
    co_return result;
}

}  // namespace korvel::engine
