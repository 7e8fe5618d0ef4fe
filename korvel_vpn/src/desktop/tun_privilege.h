#pragma once

#include "desktop/desktop_vpn_state.h"
#include "vpn_errors.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korvel::vpn {

// Whether the core may create the tunnel interface, and the one-time administrator prompt that allows it.
class TunPrivilege {
public:
    virtual ~TunPrivilege() = default;

    [[nodiscard]] virtual QCoro::Task<PrivilegeStatus> check() = 0;
    [[nodiscard]] virtual QCoro::Task<PrivilegeStatus> requestElevation() = 0;
    // Why the last elevation was denied, when the user can remedy it.
    [[nodiscard]] virtual std::optional<SetupProblem> denialCause() const { return std::nullopt; }

    // The checker of this platform for the core at `executablePath`.
    [[nodiscard]] static std::shared_ptr<TunPrivilege> forCurrentPlatform(const QString& executablePath);
};

// A file's owner and permission bits.
struct FileOwnership {
    unsigned owner = 0;
    unsigned mode = 0;
};

// Reads the owner and mode of a path; none when it cannot be read.
using OwnershipReader = std::function<std::optional<FileOwnership>(const QString& path)>;

// The owner and mode of `path` as the file system has them (stat).
[[nodiscard]] std::optional<FileOwnership> readOwnership(const QString& path);

// The first entry, from the core at `corePath` (without links) up to "/", through which someone
// other than root could change what runs with the capabilities: one not owned by root, or writable
// by its group or by others. None when every entry is safe.
[[nodiscard]] std::optional<SetupProblem> untrustedCorePath(const QString& corePath,
                                                            const OwnershipReader& read = readOwnership);

// The failure text of a core that root alone cannot be shown to control: which path, and what is
// wrong with it; none for the other problems.
[[nodiscard]] std::optional<QString> untrustedCoreText(const SetupProblem& problem);

// Linux: instead of a set-user-ID root binary, the core's file carries the network-administration
// capabilities (cap_net_admin, cap_net_bind_service, cap_net_raw, permitted and effective), granted
// once through polkit's pkexec. They are granted only to a core that root alone can change, and
// the grant makes it 0755 and root-owned in the same step, so no user can swap it afterwards.
class LinuxTunPrivilege final : public TunPrivilege {
public:
    // `elevationCommand` is the administrator prompt program and its leading arguments.
    explicit LinuxTunPrivilege(QString executablePath, QStringList elevationCommand = {QStringLiteral("pkexec")},
                               OwnershipReader readOwnership = vpn::readOwnership);

    QCoro::Task<PrivilegeStatus> check() override;
    QCoro::Task<PrivilegeStatus> requestElevation() override;
    std::optional<SetupProblem> denialCause() const override { return m_denialCause; }

    // Whether the file at `path` carries the capabilities the tunnel needs.
    [[nodiscard]] static bool hasTunCapabilities(const QString& path);
    // The capability text handed to setcap.
    static constexpr const char* kCapabilities = "cap_net_admin,cap_net_bind_service,cap_net_raw+ep";
    // What runs as root after the prompt: a fixed script that gets the core ($1), setcap ($2) and
    // the capabilities ($3) as arguments, so no path is ever read as shell text. Any failure ends
    // with 1, apart from the prompt's own codes.
    static constexpr const char* kGrantScript =
        "chown root:root \"$1\" && chmod 0755 \"$1\" && \"$2\" \"$3\" \"$1\" || exit 1";

private:
    QString m_executablePath;
    QStringList m_elevationCommand;
    OwnershipReader m_readOwnership;
    std::optional<SetupProblem> m_denialCause;
};

}  // namespace korvel::vpn
