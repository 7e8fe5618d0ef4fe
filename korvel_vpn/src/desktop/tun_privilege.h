#pragma once

#include "desktop/desktop_vpn_state.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvel::vpn {

// Whether the core may create the tunnel interface, and the one-time administrator prompt that allows it.
class TunPrivilege {
public:
    virtual ~TunPrivilege() = default;

    [[nodiscard]] virtual QCoro::Task<PrivilegeStatus> check() = 0;
    [[nodiscard]] virtual QCoro::Task<PrivilegeStatus> requestElevation() = 0;

    // The checker of this platform for the core at `executablePath`.
    [[nodiscard]] static std::shared_ptr<TunPrivilege> forCurrentPlatform(const QString& executablePath);
};

// Linux: instead of a set-user-ID root binary, the core's file carries the network-administration
// capabilities (cap_net_admin, cap_net_bind_service, cap_net_raw, permitted and effective), granted
// once through polkit's pkexec running setcap with an argument list (never a shell command).
class LinuxTunPrivilege final : public TunPrivilege {
public:
    // `elevationCommand` is the administrator prompt program and its leading arguments.
    explicit LinuxTunPrivilege(QString executablePath, QStringList elevationCommand = {QStringLiteral("pkexec")});

    QCoro::Task<PrivilegeStatus> check() override;
    QCoro::Task<PrivilegeStatus> requestElevation() override;

    // Whether the file at `path` carries the capabilities the tunnel needs.
    [[nodiscard]] static bool hasTunCapabilities(const QString& path);
    // The capability text handed to setcap.
    static constexpr const char* kCapabilities = "cap_net_admin,cap_net_bind_service,cap_net_raw+ep";

private:
    QString m_executablePath;
    QStringList m_elevationCommand;
};

}  // namespace korvel::vpn
