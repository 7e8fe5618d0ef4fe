#include "korvel/engine/plugin_channels.h"
#include "plugins/network_manager.h"
#include "plugins/plugins.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace korvel::runner::plugins {
namespace {

QString reachabilityName(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Online:
        return QStringLiteral("online");
    case QNetworkInformation::Reachability::Site:
        return QStringLiteral("site");
    case QNetworkInformation::Reachability::Local:
        return QStringLiteral("local");
    case QNetworkInformation::Reachability::Disconnected:
        return QStringLiteral("disconnected");
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString transportName(QNetworkInformation::TransportMedium medium)
{
    switch (medium) {
    case QNetworkInformation::TransportMedium::WiFi:
        return QStringLiteral("wifi");
    case QNetworkInformation::TransportMedium::Ethernet:
        return QStringLiteral("ethernet");
    case QNetworkInformation::TransportMedium::Cellular:
        return QStringLiteral("cellular");
    case QNetworkInformation::TransportMedium::Bluetooth:
        return QStringLiteral("bluetooth");
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QStringList runningInterfaces()
{
    QStringList names;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            names.append(interface.name());
    }
    return names;
}

// The system's backend names only the main medium: a laptop on Ethernet and Wi-Fi at once, or a
// machine whose backend reports nothing, still has its Wi-Fi link among the kinds.
QCoro::Task<QStringList> connectionKinds(const QNetworkInformation* info)
{
    QStringList kinds;
    const QString main = transportName(info ? info->transportMedium() : QNetworkInformation::TransportMedium::Unknown);
    if (main != QLatin1String("unknown"))
        kinds.append(main);
    if (kinds.contains(QLatin1String("wifi")))
        co_return kinds;
    bool wifi = anyWireless(QStringLiteral("/sys/class/net"), runningInterfaces());
    if (!wifi) {
        const QDBusConnection bus = QDBusConnection::systemBus();
        wifi = bus.isConnected() && (co_await activeWifiDevice(bus)).has_value();
    }
    if (wifi)
        kinds.append(QStringLiteral("wifi"));
    co_return kinds;
}

}  // namespace

// "check" answers the reachability ("online", "site", "local", "disconnected" or "unknown"), the
// main transport ("wifi", "ethernet", "cellular", "bluetooth" or "unknown") and "kinds", every
// connection kind that is up; without a system backend the first two are "unknown".
void registerConnectivity(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(
        QLatin1String(engine::channels::kConnectivity),
        [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            if (call.method != QLatin1String("check"))
                co_return engine::MethodResult::notImplemented();
            const bool loaded = QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend();
            const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
            const QStringList kinds = co_await connectionKinds(info);
            co_return engine::MethodResult::success(QVariantMap{
                {QStringLiteral("reachability"),
                 reachabilityName(info ? info->reachability() : QNetworkInformation::Reachability::Unknown)},
                {QStringLiteral("transport"),
                 transportName(info ? info->transportMedium() : QNetworkInformation::TransportMedium::Unknown)},
                {QStringLiteral("kinds"), kinds},
            });
        });
}

}  // namespace korvel::runner::plugins
