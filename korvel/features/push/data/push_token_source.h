#pragma once

#include "models/push_models.h"
#include "platform/method_channel.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvel {

// Where this installation's push token comes from.
class PushTokenSource {
public:
    virtual ~PushTokenSource() = default;

    // The token for the user `id` on `platform`, or none when there is none.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> tokenFor(QString id, PushPlatform platform) const = 0;
};

// The token of the native push service, asked over "korvel.push/token". The desktop registers no
// native side for it, so there it never has a token.
class ApnsPushTokenSource final : public PushTokenSource {
public:
    explicit ApnsPushTokenSource(engine::ChannelMessenger& messenger);

    // Ignores its arguments. A platform error or a missing native side gives none; an answer that
    // is not a text throws DataFormatError.
    [[nodiscard]] QCoro::Task<std::optional<QString>> tokenFor(QString id, PushPlatform platform) const override;

private:
    MethodChannel m_channel;
};

// A placeholder token: "stub-<platform>-<id>".
class StubPushTokenSource final : public PushTokenSource {
public:
    [[nodiscard]] QCoro::Task<std::optional<QString>> tokenFor(QString id, PushPlatform platform) const override;
};

}  // namespace korvel
