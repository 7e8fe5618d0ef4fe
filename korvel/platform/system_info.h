#pragma once

#include "platform/method_channel.h"

namespace korvel {

// The machine the app runs on.
struct DeviceInfo {
    QString productName;
    QString productType;
    QString productVersion;
    QString kernelType;
    QString kernelVersion;
    QString cpuArchitecture;
    QString hostName;
    // The machine's model identifier; empty when the system does not tell it.
    QString model;

    [[nodiscard]] static DeviceInfo fromVariant(const QVariant& value);
};

// The application package.
struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;

    [[nodiscard]] static PackageInfo fromVariant(const QVariant& value);
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual QCoro::Task<DeviceInfo> deviceInfo() = 0;
    virtual QCoro::Task<PackageInfo> packageInfo() = 0;
};

class ChannelSystemInfo final : public SystemInfo {
public:
    explicit ChannelSystemInfo(engine::ChannelMessenger& messenger);

    QCoro::Task<DeviceInfo> deviceInfo() override;
    QCoro::Task<PackageInfo> packageInfo() override;

private:
    MethodChannel m_device;
    MethodChannel m_package;
};

}  // namespace korvel
