#include "korvel/engine/plugin_channels.h"
#include "plugins/plugins.h"

#include <QFile>
#include <QSysInfo>
#include <QVariantMap>

namespace korvel::runner::plugins {
namespace {

// The machine's model as its firmware names it; empty where the system does not say.
QString machineModel()
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

}  // namespace

void registerDeviceInfo(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(
        QLatin1String(engine::channels::kDeviceInfo), [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            if (call.method != QLatin1String("getInfo"))
                co_return engine::MethodResult::notImplemented();
            co_return engine::MethodResult::success(QVariantMap{
                {QStringLiteral("productName"), QSysInfo::prettyProductName()},
                {QStringLiteral("productType"), QSysInfo::productType()},
                {QStringLiteral("productVersion"), QSysInfo::productVersion()},
                {QStringLiteral("kernelType"), QSysInfo::kernelType()},
                {QStringLiteral("kernelVersion"), QSysInfo::kernelVersion()},
                {QStringLiteral("cpuArchitecture"), QSysInfo::currentCpuArchitecture()},
                {QStringLiteral("hostName"), QSysInfo::machineHostName()},
                {QStringLiteral("model"), machineModel()},
            });
        });
}

}  // namespace korvel::runner::plugins
