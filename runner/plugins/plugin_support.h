#pragma once

#include "korvel/engine/channel_messenger.h"

#include <QVariantMap>

#include <optional>

namespace korvel::runner::plugins {

// The answer every native side gives to arguments it cannot use.
[[nodiscard]] inline engine::MethodResult invalidArgument(const QString& what)
{
    return engine::MethodResult::error(QStringLiteral("invalid_argument"), what);
}

// A named text argument of a call, when the call carries one.
[[nodiscard]] inline std::optional<QString> stringArgument(const engine::MethodCall& call, const QString& name)
{
    const QVariant value = call.arguments.toMap().value(name);
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

// A native side that answers every call of `channel` with `answer`.
void answerAll(engine::ChannelMessenger& messenger, const char* channel, engine::MethodResult answer);

// A native side that only answers its "init" call; the work is done on the application's side.
void answerInitOnly(engine::ChannelMessenger& messenger, const char* channel);

}  // namespace korvel::runner::plugins
