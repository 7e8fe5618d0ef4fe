/*
 * Sends signals to processes a test started, once checks show that the pid still names the
 * expected one. Both public routes end in the same helper around kill(): one reads a pid file and
 * signals that single process, the other remembers a group leader checked at construction and
 * signals the negated pid. A failed check records a non-fatal test failure and leaves the signal
 * unsent, so the test body runs on and the caller sees false.
 */
#include "kit/checked_signal.h"

#include "desktop/process_identity.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace korvel::testing {
namespace {

std::string commandLine(qint64 pid)
{
    const auto arguments = vpn::commandLineOf(pid);
    return arguments ? arguments->join(' ').toStdString() : std::string("gone");
}

// Sends `signal` to `target` (a pid, or a group as a negative one), which the caller has checked.
// A group with no process left is no fault: what it started has ended with it.
bool send(qint64 target, int signal)
{
    // Only a negative target excuses ESRCH; a single pid that has vanished is still reported.
    if (::kill(pid_t(target), signal) == 0 || (target < 0 && errno == ESRCH))
        return true;
    ADD_FAILURE() << "signal " << signal << " to " << target << " failed: " << std::strerror(errno);
    return false;
}

}  // namespace

bool signalStandIn(const StartedStandIn& standIn, int signal)
{
    const QString path = standIn.workFolder + QStringLiteral("/stand-in.pid");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no stand-in pid file at " << path.toStdString() << ": nothing signalled";
        return false;
    }
    const QByteArray content = file.readAll();
    bool ok = false;
    const qint64 pid = content.trimmed().toLongLong(&ok);
    // Trimming lets "4242\n" parse as 4242, while an empty or partly written non-number leaves ok
    // false.
    if (!ok || pid <= 1) {
        ADD_FAILURE() << "the stand-in's pid file " << path.toStdString() << " holds \"" << content.toStdString()
                      << "\", not the pid of a started process: nothing signalled";
        return false;
    }
    if (!vpn::isCoreOf(pid, standIn.program, standIn.workFolder)) {
        ADD_FAILURE() << "pid " << pid << " (" << commandLine(pid) << ") is not the stand-in "
                      << standIn.program.toStdString() << " over " << standIn.workFolder.toStdString()
                      << ": nothing signalled";
        return false;
    }
    return send(pid, signal);
}

StartedGroup::StartedGroup(qint64 leader)
{
    const auto lineage = leader > 1 ? vpn::lineageOf(leader) : std::nullopt;
    // A child still in the test's own group fails here: leader 500 must report group 500. Testing
    // leader > 1 first keeps 0 and negative values away from the lookup.
    if (!lineage || lineage->parent != ::getpid() || lineage->group != leader || leader == ::getpgrp()) {
        ADD_FAILURE() << "pid " << leader << " (" << commandLine(leader)
                      << ") does not lead a process group that this test started: its group will not be signalled";
        return;
    }
    m_leader = leader;
}

bool StartedGroup::signal(int signal) const
{
    if (m_leader == 0)
        return false;
    // No /proc entry means the leader was reaped, which is fine because its group may outlive it.
    if (QFile::exists(QStringLiteral("/proc/%1").arg(m_leader)) && !vpn::isOwnChild(m_leader)) {
        ADD_FAILURE() << "the group leader's pid " << m_leader << " went to another process (" << commandLine(m_leader)
                      << "): its group is not signalled";
        return false;
    }
    return send(-m_leader, signal);
}

}  // namespace korvel::testing
