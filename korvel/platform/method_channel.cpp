#include "platform/method_channel.h"

namespace korvel {

MissingPluginException::MissingPluginException(const QString& channel, const QString& method)
    : std::runtime_error("missing plug-in"),
      m_text(QStringLiteral("MissingPluginException(No implementation found for method %1 on channel %2)").arg(method, channel))
{
}

QString MissingPluginException::toString() const
{
    return m_text;
}

PlatformException::PlatformException(QString code, QString message)
    : std::runtime_error(code.toStdString()), m_code(std::move(code)), m_message(std::move(message))
{
}

QString PlatformException::toString() const
{
    return QStringLiteral("PlatformException(%1, %2)").arg(m_code, m_message);
}

MethodChannel::MethodChannel(engine::ChannelMessenger& messenger, QString name)
    : m_messenger(&messenger), m_name(std::move(name))
{
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString& method, QVariant arguments) const
{
    const QString channel = m_name;
    auto* messenger = m_messenger;
    // A named call, not a braced temporary inside the co_await: GCC 12 destroys such temporaries
    // twice in coroutines.
    engine::MethodCall call{method, std::move(arguments)};
    const engine::MethodResult result = co_await messenger->send(channel, std::move(call));
    switch (result.kind) {
    case engine::MethodResult::Kind::Success:
        co_return result.value;
    case engine::MethodResult::Kind::Error:
        throw PlatformException(result.errorCode, result.errorMessage);
    case engine::MethodResult::Kind::NotImplemented:
    case engine::MethodResult::Kind::MissingPlugin:
        throw MissingPluginException(channel, method);
    }
    co_return {};
}

}  // namespace korvel
