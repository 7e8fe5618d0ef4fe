#include "desktop/tun_privilege.h"

#include "desktop/core_identity.h"
#include "desktop/process_steps.h"
#include "grant_core_rights.h"
#include "vpn_logging.h"

#include <QCoroProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdint>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace korvel::vpn {
namespace {

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

// pkexec's exit codes when the user dismissed its prompt, and when it could not ask at all (no
// authentication agent, or not authorised).
constexpr int kPromptDismissed = 126;
constexpr int kPromptUnavailable = 127;

}  // namespace

std::optional<FileOwnership> readOwnership(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileOwnership{unsigned(status.st_uid), unsigned(status.st_mode & 07777)};
}

std::optional<SetupProblem> untrustedPath(const QString& start, const OwnershipReader& read)
{
    for (QString path = QDir::cleanPath(start);; path = QFileInfo(path).path()) {
        const std::optional<FileOwnership> entry = read(path);
        // What cannot be read cannot be shown to be root's alone.
        if (!entry || entry->owner != 0)
            return SetupProblem{SetupProblem::Kind::notOwnedByRoot, path};
        if (entry->mode & S_IWOTH)
            return SetupProblem{SetupProblem::Kind::writableByOthers, path};
        if (entry->mode & S_IWGRP)
            return SetupProblem{SetupProblem::Kind::writableByGroup, path};
        if (path == QLatin1String("/"))
            return std::nullopt;
    }
}

std::optional<QString> refusedCoreText(const SetupProblem& problem)
{
    const QString prefix = QStringLiteral("The VPN core cannot be given network rights: ") + problem.path;
    switch (problem.kind) {
    case SetupProblem::Kind::notOwnedByRoot:
        return prefix + QStringLiteral(" is not owned by root");
    case SetupProblem::Kind::writableByGroup:
        return prefix + QStringLiteral(" is writable by its group");
    case SetupProblem::Kind::writableByOthers:
        return prefix + QStringLiteral(" is writable by other users");
    case SetupProblem::Kind::notRegularFile:
        return prefix + QStringLiteral(" is not a regular file");
    case SetupProblem::Kind::setIdFile:
        return prefix + QStringLiteral(" is set-user-ID or set-group-ID");
    case SetupProblem::Kind::notTheCore:
        return prefix + QStringLiteral(" did not identify itself as mihomo");
    case SetupProblem::Kind::changedAfterCheck:
        return prefix + QStringLiteral(" changed after it was checked");
    case SetupProblem::Kind::coreMissing:
    case SetupProblem::Kind::promptRefused:
    case SetupProblem::Kind::noPromptAgent:
        break;
    }
    return std::nullopt;
}

const char* const LinuxTunPrivilege::kInstalledRootStep = build::kGrantCoreRightsPath;
const char* const LinuxTunPrivilege::kRootStepScript = build::kGrantCoreRightsScript;

std::shared_ptr<TunPrivilege> TunPrivilege::forCurrentPlatform(const QString& executablePath)
{
    return std::make_shared<LinuxTunPrivilege>(executablePath);
}

LinuxTunPrivilege::LinuxTunPrivilege(QString executablePath, QStringList elevationCommand,
                                     OwnershipReader readOwnership, Clock& clock, QString installedRootStep)
    : m_executablePath(std::move(executablePath)), m_elevationCommand(std::move(elevationCommand)),
      m_readOwnership(std::move(readOwnership)), m_clock(clock), m_installedRootStep(std::move(installedRootStep))
{
}

bool LinuxTunPrivilege::hasTunCapabilities(const QString& path)
{
    // The file capability record: magic and flags, then per 32-bit word the permitted and the
    // inheritable sets (little endian).
    unsigned char record[XATTR_CAPS_SZ_3] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), "security.capability", record, sizeof record);
    if (size < ssize_t(XATTR_CAPS_SZ_2))
        return false;
    const std::uint32_t magic = littleEndian32(record);
    const std::uint32_t revision = magic & VFS_CAP_REVISION_MASK;
    if (revision != VFS_CAP_REVISION_2 && revision != VFS_CAP_REVISION_3)
        return false;
    if ((magic & VFS_CAP_FLAGS_EFFECTIVE) == 0)
        return false;
    const std::uint32_t permitted = littleEndian32(record + 4);
    const std::uint32_t needed = 1u << CAP_NET_ADMIN | 1u << CAP_NET_BIND_SERVICE | 1u << CAP_NET_RAW;
    return (permitted & needed) == needed;
}

QCoro::Task<PrivilegeStatus> LinuxTunPrivilege::check()
{
    co_return hasTunCapabilities(m_executablePath) ? PrivilegeStatus::granted : PrivilegeStatus::needsElevation;
}

QStringList LinuxTunPrivilege::rootStep() const
{
    if (QFileInfo(m_installedRootStep).isFile() && !untrustedPath(m_installedRootStep, m_readOwnership)) {
        QFile installed(m_installedRootStep);
        if (installed.open(QIODevice::ReadOnly) && installed.readAll() == kRootStepScript)
            return {m_installedRootStep};
    }
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromUtf8(kRootStepScript),
            QStringLiteral("korvel-grant-core-rights")};
}

PrivilegeStatus LinuxTunPrivilege::refuse(SetupProblem problem)
{
    qCWarning(lcVpn).noquote() << "[desktop_vpn]" << refusedCoreText(problem).value_or(problem.path);
    m_denialCause = std::move(problem);
    return PrivilegeStatus::denied;
}

QCoro::Task<PrivilegeStatus> LinuxTunPrivilege::requestElevation()
{
    m_denialCause.reset();
    if (hasTunCapabilities(m_executablePath))
        co_return PrivilegeStatus::granted;

    // The capabilities go to the file itself, never through a link someone could point elsewhere.
    const QString core = QFileInfo(m_executablePath).canonicalFilePath();
    if (core.isEmpty())
        co_return refuse(SetupProblem{SetupProblem::Kind::coreMissing, m_executablePath});
    const std::variant<FileIdentity, SetupProblem> file = readCoreFile(core);
    if (const auto* problem = std::get_if<SetupProblem>(&file))
        co_return refuse(*problem);
    // Not fixed up here: a core root does not keep to itself is refused, never made root's.
    if (auto untrusted = untrustedPath(core, m_readOwnership))
        co_return refuse(std::move(*untrusted));
    if (!co_await identifiesAsCore(m_clock, core))
        co_return refuse(SetupProblem{SetupProblem::Kind::notTheCore, core});

    const FileIdentity& identity = std::get<FileIdentity>(file);
    const QStringList arguments = m_elevationCommand.mid(1) + rootStep()
        + QStringList{core, QString::number(identity.device), QString::number(identity.inode),
                      QString::number(identity.size)};
    QProcess prompt;
    prompt.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    prompt.setStandardOutputFile(QProcess::nullDevice());
    qCInfo(lcVpn) << "[desktop_vpn] asking for the tunnel capabilities of the proxy core";
    if (!co_await startProcess(m_clock, &prompt, m_elevationCommand.value(0), arguments)) {
        qCWarning(lcVpn) << "[desktop_vpn] administrator prompt could not start:" << prompt.errorString();
        m_denialCause = SetupProblem{SetupProblem::Kind::noPromptAgent, m_executablePath};
        co_return PrivilegeStatus::denied;
    }
    // The prompt stays open as long as the user needs: no limit.
    co_await qCoro(prompt).waitForFinished(-1);
    if (prompt.exitStatus() == QProcess::NormalExit && prompt.exitCode() == kCoreChanged)
        co_return refuse(SetupProblem{SetupProblem::Kind::changedAfterCheck, core});
    if (prompt.exitStatus() != QProcess::NormalExit || prompt.exitCode() != 0) {
        qCInfo(lcVpn) << "[desktop_vpn] administrator prompt refused, exit code" << prompt.exitCode();
        if (prompt.exitStatus() == QProcess::NormalExit && prompt.exitCode() == kPromptDismissed)
            m_denialCause = SetupProblem{SetupProblem::Kind::promptRefused, m_executablePath};
        else if (prompt.exitStatus() == QProcess::NormalExit && prompt.exitCode() == kPromptUnavailable)
            m_denialCause = SetupProblem{SetupProblem::Kind::noPromptAgent, m_executablePath};
        co_return PrivilegeStatus::denied;
    }
    co_return hasTunCapabilities(core) ? PrivilegeStatus::granted : PrivilegeStatus::denied;
}

}  // namespace korvel::vpn
