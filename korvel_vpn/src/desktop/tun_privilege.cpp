#include "desktop/tun_privilege.h"

#include "desktop/process_steps.h"
#include "vpn_logging.h"

#include <QCoroProcess>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdint>
#include <linux/capability.h>
#include <sys/xattr.h>

namespace korvel::vpn {
namespace {

QString setcapProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("setcap"),
                                                         {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found.isEmpty() ? QStringLiteral("/usr/sbin/setcap") : found;
}

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

}  // namespace

std::shared_ptr<TunPrivilege> TunPrivilege::forCurrentPlatform(const QString& executablePath)
{
    return std::make_shared<LinuxTunPrivilege>(executablePath);
}

LinuxTunPrivilege::LinuxTunPrivilege(QString executablePath, QStringList elevationCommand)
    : m_executablePath(std::move(executablePath)), m_elevationCommand(std::move(elevationCommand))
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

QCoro::Task<PrivilegeStatus> LinuxTunPrivilege::requestElevation()
{
    if (hasTunCapabilities(m_executablePath))
        co_return PrivilegeStatus::granted;

    QStringList arguments = m_elevationCommand.mid(1);
    arguments << setcapProgram() << QString::fromLatin1(kCapabilities) << m_executablePath;
    QProcess prompt;
    prompt.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    prompt.setStandardOutputFile(QProcess::nullDevice());
    qCInfo(lcVpn) << "[desktop_vpn] asking for the tunnel capabilities of the proxy core";
    if (!co_await startProcess(Clock::system(), &prompt, m_elevationCommand.value(0), arguments)) {
        qCWarning(lcVpn) << "[desktop_vpn] administrator prompt could not start:" << prompt.errorString();
        co_return PrivilegeStatus::denied;
    }
    // The prompt stays open as long as the user needs: no limit.
    co_await qCoro(prompt).waitForFinished(-1);
    if (prompt.exitStatus() != QProcess::NormalExit || prompt.exitCode() != 0) {
        qCInfo(lcVpn) << "[desktop_vpn] administrator prompt refused, exit code" << prompt.exitCode();
        co_return PrivilegeStatus::denied;
    }
    co_return hasTunCapabilities(m_executablePath) ? PrivilegeStatus::granted : PrivilegeStatus::denied;
}

}  // namespace korvel::vpn
