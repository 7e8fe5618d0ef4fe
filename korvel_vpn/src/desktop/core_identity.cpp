#include "desktop/core_identity.h"

#include "desktop/process_steps.h"

#include <QCoroProcess>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::vpn {
namespace {

// More than the banner line: what says this much is not the core answering its version flag.
constexpr qint64 kAnswerLimit = 4096;

struct Account {
    uid_t user;
    gid_t group;
};

// Who runs the file in place of root, looked up before the fork (the child may not look it up).
std::optional<Account> accountInPlaceOfRoot()
{
    if (::geteuid() != 0)
        return std::nullopt;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? Account{nobody->pw_uid, nobody->pw_gid} : Account{65534, 65534};
}

// Whether `path` holds a compiled program. A script, or any other file the kernel hands to an
// interpreter, answers with whatever that interpreter makes of it: it is not the core.
bool isCompiledProgram(const QString& path)
{
    static constexpr char kElfMagic[] = {0x7f, 'E', 'L', 'F'};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(sizeof kElfMagic) == QByteArray(kElfMagic, sizeof kElfMagic);
}

// Nothing of the user's reaches the run: an interpreter's start-up variables (BASH_ENV,
// PYTHONPATH, LD_PRELOAD and the like) and start-up files under the home folder could make any
// program print the banner. Only system folders on PATH, and "/" as the home: a folder made for
// the run would be the user's, and any program of the user's could fill it before the run starts.
QProcessEnvironment fixedEnvironment()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/"));
    return environment;
}

}  // namespace

std::variant<FileIdentity, SetupProblem> readCoreFile(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return SetupProblem{SetupProblem::Kind::coreMissing, path};
    if (!S_ISREG(status.st_mode))
        return SetupProblem{SetupProblem::Kind::notRegularFile, path};
    if (status.st_mode & (S_ISUID | S_ISGID))
        return SetupProblem{SetupProblem::Kind::setIdFile, path};
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size)};
}

QCoro::Task<bool> identifiesAsCore(Clock& clock, const QString& path)
{
    if (!isCompiledProgram(path))
        co_return false;
    QProcess process;
    process.setProcessEnvironment(fixedEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setWorkingDirectory(QStringLiteral("/"));
    if (const std::optional<Account> account = accountInPlaceOfRoot()) {
        process.setChildProcessModifier([account = *account] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(account.group) != 0 || ::setuid(account.user) != 0)
                ::_exit(126);
        });
    }
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&process] {
        if (process.bytesAvailable() > kAnswerLimit)
            process.kill();
    });
    const QStringList arguments{QLatin1String(kCoreVersionFlag)};
    if (!co_await startProcess(clock, &process, path, arguments))
        co_return false;
    if (!co_await finishedWithin(clock, &process, kIdentifyLimit)) {
        process.kill();
        co_await qCoro(process).waitForFinished(-1);
        co_return false;
    }
    co_return process.exitStatus() == QProcess::NormalExit&& process.exitCode() == 0
        && process.readAllStandardOutput().startsWith(kCoreVersionBanner);
}

}  // namespace korvel::vpn
