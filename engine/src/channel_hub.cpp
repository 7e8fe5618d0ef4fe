#include "channel_hub.h"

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
    co_return co_await handler(std::move(call));
}

}  // namespace korvel::engine
