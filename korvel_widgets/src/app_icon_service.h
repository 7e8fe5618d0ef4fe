#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace korvel {
namespace widgets {
Q_NAMESPACE

// The launcher icons: the classic (primary) icon and the alternates, each named as on the platform.
enum class KorvelAppIcon { classic, dark, neon, monochrome, terminal, pride };
Q_ENUM_NS(KorvelAppIcon)

// "KorvelAppIcon.neon".
[[nodiscard]] QString toString(KorvelAppIcon icon);

// The outcome of a successful change.
struct AppIconChangeResult {
    KorvelAppIcon icon;
};

// The service's own failure; its text form is "AppIconUnsupportedException: " and the message.
class AppIconUnsupportedException final : public std::runtime_error {
public:
    explicit AppIconUnsupportedException(QString message);
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] QString toString() const;

private:
    QString m_message;
};

// The native alternate-icon channel as the service uses it. The app implements it over its method
// channel; this library cannot see the app's channel types, so the implementation also tells
// which of its errors is the platform's own error answer.
class AppIconChannel {
public:
    virtual ~AppIconChannel() = default;

    // Calls `method`; fails with whatever the channel fails with.
    virtual QCoro::Task<QVariant> invokeMethod(const QString& method, QVariant arguments) = 0;
    // The message of `error` when it is the platform's error answer (empty when the answer had
    // none); nothing for any other error.
    [[nodiscard]] virtual std::optional<QString> platformErrorMessage(const std::exception& error) const = 0;
};

// The thin client of the platform's alternate-icon interface. It keeps no state: the choice lives
// on the platform side.
class AppIconService final {
public:
    explicit AppIconService(AppIconChannel& channel) : m_channel(channel) {}

    // Whether the platform supports alternate icons; no answer counts as no.
    QCoro::Task<bool> isSupported();
    // The current icon: `classic` for no name or an empty one.
    QCoro::Task<KorvelAppIcon> getCurrent();
    // Asks for `icon`. Fails with AppIconUnsupportedException when the platform does not support
    // alternate icons or rejects the change; any other failure passes through unchanged.
    QCoro::Task<AppIconChangeResult> set(KorvelAppIcon icon);

    // The icon named exactly `name`; fails with AppIconUnsupportedException for any other name.
    [[nodiscard]] static KorvelAppIcon fromName(const QString& name);

private:
    AppIconChannel& m_channel;
};

}  // namespace widgets
}  // namespace korvel
