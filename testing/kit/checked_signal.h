#pragma once

#include <QString>

namespace korvel::testing {

// A test signals only a process it started, and only once it has checked that the pid still names
// it: a pid read from a file may be missing, 0 or -1, and kill(0) signals the test's own process
// group (ctest and the shell with it), kill(-1) run as root every process of the machine.

// A stand-in core the test started: the program as it was started, and its work folder ("-d"),
// where the stand-in leaves its pid file.
struct StartedStandIn {
    QString program;
    QString workFolder;
};

// Sends `signal` to the process the stand-in's pid file names, once it is checked: a pid above 1
// that runs the stand-in's program over its work folder (as the sidecar checks a core an earlier
// run left). Anything else fails the running test, saying why, and signals nothing. Whether the
// signal went.
[[nodiscard]] bool signalStandIn(const StartedStandIn& standIn, int signal);

// A process group the test started: a child of the test that leads a group of its own, with what
// it started in turn.
class StartedGroup final {
public:
    // Checks `leader`: above 1, a child of this process not yet reaped, leading a group that is not
    // the test's own. Anything else fails the running test, and the group then signals nothing.
    explicit StartedGroup(qint64 leader);

    // Sends `signal` to every process of the group, also once its leader is gone: a group's id stays
    // taken while any process of it lives, so no other group can have it then. A pid that another
    // process has taken since fails the test and is not signalled. Whether the signal went.
    bool signal(int signal) const;

private:
    qint64 m_leader = 0;  // 0 when the check failed
};

}  // namespace korvel::testing
