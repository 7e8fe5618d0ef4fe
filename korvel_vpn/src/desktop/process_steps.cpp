#include "desktop/process_steps.h"

#include "desktop/signal_wait.h"

#include <QProcess>

namespace korvel::vpn {

QCoro::Task<bool> startProcess(Clock& clock, QProcess* process, const QString& program, const QStringList& arguments,
                               Duration limit)
{
    process->start(program, arguments, QIODevice::ReadOnly);
    if (process->state() == QProcess::Starting) {
        co_await NoticeOrTimeout(clock, limit, [process](std::function<void()> notify) {
            return std::vector{QObject::connect(process, &QProcess::started, process, [notify] { notify(); }),
                               QObject::connect(process, &QProcess::errorOccurred, process, [notify] { notify(); })};
        });
    }
    co_return process->state() == QProcess::Running;
}

QCoro::Task<bool> finishedWithin(Clock& clock, QProcess* process, Duration limit)
{
    if (process->state() == QProcess::NotRunning)
        co_return true;
    co_return co_await NoticeOrTimeout(clock, limit, [process](std::function<void()> notify) {
        return std::vector{QObject::connect(process, &QProcess::finished, process, [notify] { notify(); })};
    });
}

}  // namespace korvel::vpn
