#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the connectivity and network-information sides read of NetworkManager over D-Bus, and of
// the kernel's interface folders where NetworkManager does not run.
namespace korvel::runner::plugins {

inline constexpr int kNetworkManagerCallTimeoutMs = 3000;

// One property of a NetworkManager object; invalid when the call fails.
QCoro::Task<QVariant> networkManagerProperty(QDBusConnection bus, QString path, QString interface, QString name);

// The object path of the first activated Wi-Fi device; none without NetworkManager.
QCoro::Task<std::optional<QString>> activeWifiDevice(QDBusConnection bus);

// Whether one of `runningInterfaces` is a wireless one: the kernel gives each a "wireless" folder
// under `sysClassNet`.
[[nodiscard]] bool anyWireless(const QString& sysClassNet, const QStringList& runningInterfaces);

}  // namespace korvel::runner::plugins
