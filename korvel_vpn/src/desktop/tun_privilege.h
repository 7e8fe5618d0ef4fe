#pragma once

#include "desktop/desktop_vpn_state.h"
#include "util/clock.h"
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

// The first entry, from `path` (without links) up to "/", through which someone other than root
// could change it: one not owned by root, or writable by its group or by others. None when every
// entry is safe.
[[nodiscard]] std::optional<SetupProblem> untrustedPath(const QString& path,
                                                        const OwnershipReader& read = readOwnership);

// The failure text of a core that is refused the network rights: which path, and what is wrong
// with it; none for the other problems.
[[nodiscard]] std::optional<QString> refusedCoreText(const SetupProblem& problem);

// Linux: instead of a set-user-ID root binary, the core's file carries the network-administration
// capabilities (cap_net_admin, cap_net_bind_service, cap_net_raw, permitted and effective), granted
// once through polkit's pkexec. They are granted only to a regular file, neither set-user-ID nor
// set-group-ID, that root alone can change (the file and every folder above it) and that answers
// its version flag as the proxy core does. The root step changes no owner and no mode: it gives the
// rights to that one file, after checking again that it is still the file that was checked.
class LinuxTunPrivilege final : public TunPrivilege {
public:
    // `elevationCommand` is the administrator prompt program and its leading arguments;
    // `installedRootStep` where the install step puts the root step.
    explicit LinuxTunPrivilege(QString executablePath, QStringList elevationCommand = {QStringLiteral("pkexec")},
                               OwnershipReader readOwnership = vpn::readOwnership, Clock& clock = Clock::system(),
                               QString installedRootStep = QString::fromUtf8(kInstalledRootStep));

    QCoro::Task<PrivilegeStatus> check() override;
    QCoro::Task<PrivilegeStatus> requestElevation() override;
    std::optional<SetupProblem> denialCause() const override { return m_denialCause; }

    // Whether the file at `path` carries the capabilities the tunnel needs.
    [[nodiscard]] static bool hasTunCapabilities(const QString& path);

    // What runs as root after the prompt, with the core, its device, inode and size as arguments,
    // so no path is ever read as shell text: the installed root step when it is root's alone and
    // holds this build's text (the project's polkit action names it, so the prompt says what it
    // grants to which file), else that text through /bin/sh. It ends with kCoreChanged when the
    // file is not the one checked.
    [[nodiscard]] QStringList rootStep() const;
    static const char* const kInstalledRootStep;
    static const char* const kRootStepScript;
    static constexpr int kCoreChanged = 3;

private:
    PrivilegeStatus refuse(SetupProblem problem);

    QString m_executablePath;
    QStringList m_elevationCommand;
    OwnershipReader m_readOwnership;
    Clock& m_clock;
    QString m_installedRootStep;
    std::optional<SetupProblem> m_denialCause;
};

}  // namespace korvel::vpn
