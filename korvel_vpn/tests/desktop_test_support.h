#pragma once

#include "desktop/tun_privilege.h"
#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <stdexcept>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::vpn::testing {

using namespace std::chrono_literals;

// A test program's sibling in the build's bin folder (the stand-ins live there). A helper that is
// not there to run ends the test at once as a failure that names it (GoogleTest reports the
// exception), rather than leaving it to misread, or crash on, what a missing helper does not do.
inline QString binProgram(const QString& name)
{
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    if (!QFileInfo(path).isExecutable())
        throw std::runtime_error("the test helper " + path.toStdString()
                                 + " is missing or cannot be run: it is built with the tests");
    return path;
}

// Readable and runnable by everyone, as an installed program and its folders are.
inline constexpr QFile::Permissions kRunnableByAll =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Whether every user can reach `folder`: it and each folder above it let others through. A test
// run by root has the core's identity checked as "nobody", who must reach the file.
inline bool reachableByAll(const QString& folder)
{
    for (QString step = QFileInfo(folder).absoluteFilePath();; step = QFileInfo(step).path()) {
        struct stat status {};
        if (::stat(QFile::encodeName(step).constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
            return false;
        if (step == QLatin1String("/"))
            return true;
    }
}

// The stand-in core where its identity can be checked: in the build's bin folder, or, for a test
// run by root whose build lies below a folder closed to others (root's own home, say), a copy in
// the temporary folder made once for the test program.
inline QString standInCore()
{
    const QString inBuild = binProgram(QStringLiteral("mihomo_stand_in"));
    if (::geteuid() != 0 || reachableByAll(QCoreApplication::applicationDirPath()))
        return inBuild;
    static const QTemporaryDir copies;
    static const QString copy = [&] {
        const QString path = copies.filePath(QStringLiteral("mihomo_stand_in"));
        if (!QFile::setPermissions(copies.path(), kRunnableByAll | QFile::WriteOwner) || !QFile::copy(inBuild, path)
            || !QFile::setPermissions(path, kRunnableByAll | QFile::WriteOwner))
            return QString();
        return path;
    }();
    return copy;
}

// Sets an environment variable for the child processes started while it lives, then gives it back
// its earlier value (or unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_earlier(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_earlier);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_earlier;
};

// Runs the event loop so child processes and loopback sockets make progress; returns early once
// `done()` holds. Virtual time does not move here.
inline void settle(const std::function<bool()>& done, int realMs = 30)
{
    korvel::testing::waitUntil(done, realMs);
}

// Alternates real progress and `step`s of virtual time until `done()` or `limit` of virtual time
// has passed; gives whether `done()` held.
inline bool runVirtual(korvel::testing::FakeClock& clock, Duration limit, const std::function<bool()>& done,
                       Duration step = 250ms)
{
    for (Duration passed{0};; passed += step) {
        // Real time for the child process between virtual steps; generous, so a loaded machine
        // (sanitizers, parallel tests) still starts the core before virtual time runs out.
        settle(done, 100);
        if (done())
            return true;
        if (passed >= limit)
            return false;
        clock.advance(step);
    }
}

inline qint64 readPid(const QString& workFolder)
{
    QFile file(workFolder + QStringLiteral("/stand-in.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().toLongLong();
}

inline bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// Privilege already granted: no prompt.
class GrantedPrivilege final : public TunPrivilege {
public:
    QCoro::Task<PrivilegeStatus> check() override { co_return PrivilegeStatus::granted; }
    QCoro::Task<PrivilegeStatus> requestElevation() override { co_return PrivilegeStatus::granted; }
};

}  // namespace korvel::vpn::testing
