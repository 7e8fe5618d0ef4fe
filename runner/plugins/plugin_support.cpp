#include "plugins/plugin_support.h"

namespace korvel::runner::plugins {

void answerAll(engine::ChannelMessenger& messenger, const char* channel, engine::MethodResult answer)
{
    messenger.setMethodHandler(QLatin1String(channel),
                               [answer](engine::MethodCall) -> QCoro::Task<engine::MethodResult> { co_return answer; });
}

void answerInitOnly(engine::ChannelMessenger& messenger, const char* channel)
{
    messenger.setMethodHandler(QLatin1String(channel),
                               [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
                                   if (call.method == QLatin1String("init"))
                                       co_return engine::MethodResult::success();
                                   co_return engine::MethodResult::notImplemented();
                               });
}

}  // namespace korvel::runner::plugins
