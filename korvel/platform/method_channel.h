#pragma once

#include "korvel/engine/channel_messenger.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace korvel {

// No native side is registered for the channel (the desktop has none for several of them).
class MissingPluginException final : public std::runtime_error {
public:
    MissingPluginException(const QString& channel, const QString& method);
    [[nodiscard]] QString toString() const;

private:
    QString m_text;
};

// The native side answered with an error.
class PlatformException final : public std::runtime_error {
public:
    PlatformException(QString code, QString message);
    [[nodiscard]] const QString& code() const { return m_code; }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] QString toString() const;

private:
    QString m_code;
    QString m_message;
};

// A named channel to a native side.
class MethodChannel final {
public:
    MethodChannel(engine::ChannelMessenger& messenger, QString name);

    [[nodiscard]] const QString& name() const { return m_name; }

    // The native side's result; throws MissingPluginException or PlatformException.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;

private:
    engine::ChannelMessenger* m_messenger;
    QString m_name;
};

}  // namespace korvel
