#include "platform/method_channel.h"

namespace korvel {

MissingPluginException::MissingPluginException(const QString& channel, const QString& method)
    : std::runtime_error("missing plug-in"),
      m_text(QStringLiteral("MissingPluginException(No implementation found for method %1 on channel %2)")
                 .arg(method, channel))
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

namespace {

QVariant unwrap(const engine::MethodResult& result, const QString& channel, const QString& method)
{
    switch (result.kind) {
    case engine::MethodResult::Kind::Success:
        return result.value;
    case engine::MethodResult::Kind::Error:
        throw PlatformException(result.errorCode, result.errorMessage);
    case engine::MethodResult::Kind::NotImplemented:
    case engine::MethodResult::Kind::MissingPlugin:
        break;
    }
    throw MissingPluginException(channel, method);
}

}  // namespace

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) const
{
    const QString channel = m_name;
    // A named local, not a temporary inside the co_await: GCC 12 destroys such temporaries a
    // second time when the coroutine later ends with an exception.
    engine::MethodCall call{method, std::move(arguments)};
    const engine::MethodResult result = co_await m_messenger->send(channel, std::move(call));
    co_return unwrap(result, channel, method);
}

}  // namespace korvel
