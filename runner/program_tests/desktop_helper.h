#pragma once

#include "kit/checked_signal.h"
#include "kit/wait.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace korvel::runner {

// Runs the loop (which also serves libatspi's connection) until `done` holds or `guardMs` have
// passed, asleep between its checks; gives whether it holds.
inline bool until(const std::function<bool()>& done, int guardMs = 30000)
{
    return testing::waitUntil(done, guardMs);
}

// A helper program of the desktop (a display, a compositor, a bus), in a process group of its own,
// so that what it starts ends with it. `inChild` runs in the child just before it becomes the
// program (to take another user's identity, say).
class DesktopHelper final {
public:
    DesktopHelper(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                  const std::function<void()>& inChild = {})
    {
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([inChild] {
            ::setpgid(0, 0);
            if (inChild)
                inChild();
        });
        m_process.start(program, arguments);
    }
    ~DesktopHelper() { stop(); }
    DesktopHelper(const DesktopHelper&) = delete;
    DesktopHelper& operator=(const DesktopHelper&) = delete;

    [[nodiscard]] bool started() { return m_process.waitForStarted(10000); }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }

    // Reads its output until a whole line that `wanted` accepts has come; that line.
    QByteArray lineWhere(const std::function<bool(const QByteArray&)>& wanted)
    {
        if (!started())
            return {};
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (wanted(line))
                    return line;
            }
            if (m_process.state() != QProcess::Running || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                break;
        }
        return {};
    }

    // What it has written to its error output so far.
    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }

    void write(const QByteArray& input)
    {
        if (!started())
            return;
        m_process.write(input);
        m_process.closeWriteChannel();
    }

    // Ends the whole group: politely first, and at once if that is not enough.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        const testing::StartedGroup group(m_process.processId());
        group.signal(SIGTERM);
        if (!m_process.waitForFinished(10000)) {
            group.signal(SIGKILL);
            m_process.waitForFinished(10000);
        }
        // What the group started and outlived it goes too.
        group.signal(SIGKILL);
    }

private:
    QProcess m_process;
    QByteArray m_errors;
};

}  // namespace korvel::runner
