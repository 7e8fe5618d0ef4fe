#pragma once

#include "platform/system_info.h"

namespace korvel::testing {

// A machine that always describes itself the same way; a test may change either answer first.
class FixedSystemInfo final : public SystemInfo {
public:
    // GCC 12 moves a member named in co_return, so each answer is a copy.
    QCoro::Task<DeviceInfo> deviceInfo() override
    {
        DeviceInfo answer = device;
        co_return answer;
    }
    QCoro::Task<PackageInfo> packageInfo() override
    {
        PackageInfo answer = package;
        co_return answer;
    }

    DeviceInfo device{.productVersion = QStringLiteral("14.5"), .model = QStringLiteral("MacBookPro18,3")};
    PackageInfo package{.version = QStringLiteral("2.3.0")};
};

}  // namespace korvel::testing
