#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>

namespace korvel::engine {

// One call on a named channel: the method's name and its arguments.
struct MethodCall {
    QString method;
    QVariant arguments;
};

// What a native side answered. `MissingPlugin` means nothing is registered for the channel;
// `NotImplemented` means the native side does not know the method.
struct MethodResult {
    enum class Kind { Success, Error, NotImplemented, MissingPlugin };

    Kind kind = Kind::Success;
    QVariant value;
    QString errorCode;
    QString errorMessage;

    static MethodResult success(QVariant value = {}) { return {Kind::Success, std::move(value), {}, {}}; }
    static MethodResult error(QString code, QString message = {})
    {
        return {Kind::Error, {}, std::move(code), std::move(message)};
    }
    static MethodResult notImplemented() { return {Kind::NotImplemented, {}, {}, {}}; }
};

using MethodHandler = std::function<QCoro::Task<MethodResult>(MethodCall)>;

// The engine's side of the channels: native sides register handlers by channel name, the
// application library sends calls through it. Everything runs on the UI thread.
class ChannelMessenger {
public:
    virtual ~ChannelMessenger() = default;

    virtual void setMethodHandler(const QString& channel, MethodHandler handler) = 0;
    [[nodiscard]] virtual QCoro::Task<MethodResult> send(const QString& channel, MethodCall call) = 0;
};

}  // namespace korvel::engine
