#include "korvel/engine/plugin_channels.h"
#include "plugins/plugins.h"

#include <QNetworkInformation>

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

}  // namespace

// "check" answers the reachability ("online", "site", "local", "disconnected" or "unknown") and
// the transport ("wifi", "ethernet", "cellular", "bluetooth" or "unknown"); without a system
// backend both are "unknown".
void registerConnectivity(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(
        QLatin1String(engine::channels::kConnectivity),
        [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            if (call.method != QLatin1String("check"))
                co_return engine::MethodResult::notImplemented();
            const bool loaded = QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend();
            const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
            co_return engine::MethodResult::success(QVariantMap{
                {QStringLiteral("reachability"),
                 reachabilityName(info ? info->reachability() : QNetworkInformation::Reachability::Unknown)},
                {QStringLiteral("transport"),
                 transportName(info ? info->transportMedium() : QNetworkInformation::TransportMedium::Unknown)},
            });
        });
}

}  // namespace korvel::runner::plugins
