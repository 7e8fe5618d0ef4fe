#include "features/network/data/system_ping.h"

#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>

#include <coroutine>
#include <memory>

namespace korvel {
namespace {

// Resumes the reading coroutine when the process has something to say or the silence limit
// passes; queued, so the process is never ended from inside its own signal.
struct Wakeup {
    std::coroutine_handle<> waiter;
    bool pending = false;
    bool ended = false;
    bool silent = false;

    void wake()
    {
        pending = true;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
    auto next()
    {
        struct Awaiter {
            Wakeup& wakeup;
            bool await_ready() const noexcept { return std::exchange(wakeup.pending, false); }
            void await_suspend(std::coroutine_handle<> handle) noexcept { wakeup.waiter = handle; }
            void await_resume() noexcept { wakeup.pending = false; }
        };
        return Awaiter{*this};
    }
};

// Ends the process without waiting for it on the event loop; it deletes itself once it is gone.
void release(QProcess* process)
{
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

}  // namespace

QStringList SystemPing::arguments(const QString& target, int ttl)
{
    return {QStringLiteral("-n"),
            QStringLiteral("-c"),
            QStringLiteral("1"),
            QStringLiteral("-i"),
            QStringLiteral("1"),
            QStringLiteral("-W"),
            QStringLiteral("3"),
            QStringLiteral("-t"),
            QString::number(ttl),
            QStringLiteral("--"),
            target};
}

QCoro::Task<std::optional<PingReading>> SystemPing::firstAnswer(QString target, int ttl) const
{
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);

    auto wakeup = std::make_shared<Wakeup>();
    const auto onEnd = [wakeup] {
        wakeup->ended = true;
        wakeup->wake();
    };
    QObject::connect(
        process, &QProcess::readyReadStandardOutput, process, [wakeup] { wakeup->wake(); }, Qt::QueuedConnection);
    QObject::connect(process, &QProcess::finished, process, onEnd, Qt::QueuedConnection);
    QObject::connect(
        process, &QProcess::errorOccurred, process,
        [onEnd](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                onEnd();
        },
        Qt::QueuedConnection);

    std::unique_ptr<TimerHandle> silence;
    const auto restartSilence = [&] {
        silence = m_clock.singleShot(kSilenceLimit, [wakeup] {
            wakeup->silent = true;
            wakeup->wake();
        });
    };
    restartSilence();
    process->start(m_program, arguments(target, ttl));

    std::optional<PingReading> answer;
    while (!answer && !wakeup->silent) {
        const bool finished = wakeup->ended;
        while (!answer && (process->canReadLine() || (finished && process->bytesAvailable() > 0))) {
            const QString line = QString::fromLocal8Bit(process->readLine());
            if (const auto reading = readPingLine(line)) {
                restartSilence();
                if (reading->isAnswer())
                    answer = reading;
            }
        }
        if (answer || finished)
            break;
        auto next = wakeup->next();
        co_await next;
    }
    silence.reset();
    release(process);
    co_return answer;
}

}  // namespace korvel
