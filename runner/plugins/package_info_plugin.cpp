#include "korvel/engine/plugin_channels.h"
#include "plugins/plugins.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace korvel::runner::plugins {

void registerPackageInfo(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(QLatin1String(engine::channels::kPackageInfo),
                                           [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
                                               if (call.method != QLatin1String("getInfo"))
                                                   co_return engine::MethodResult::notImplemented();
                                               co_return engine::MethodResult::success(QVariantMap{
                                                   {QStringLiteral("appName"), QStringLiteral(KORVEL_APP_NAME)},
                                                   {QStringLiteral("packageName"), QStringLiteral(KORVEL_PACKAGE_NAME)},
                                                   {QStringLiteral("version"), QStringLiteral(KORVEL_VERSION)},
                                                   {QStringLiteral("buildNumber"), QStringLiteral(KORVEL_BUILD_NUMBER)},
                                               });
                                           });
}

}  // namespace korvel::runner::plugins
