#include "plugins/secure_store_plugin.h"

#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"
#include "runner_log.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

namespace korvel::runner::plugins {
namespace {

using namespace std::chrono_literals;

// A keychain may be waiting for the user to unlock it; past this the call fails instead of hanging.
constexpr auto kJobTimeout = 2min;

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template<typename Job>
using JobPtr = std::unique_ptr<Job, DeleteLater>;

template<typename Job>
JobPtr<Job> makeJob(const QString& service, const QString& key)
{
    JobPtr<Job> job(new Job(service));
    // The job is released by its owner after the awaiting coroutine has read it.
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

// Runs `job` and reports whether it finished in time; its error is the caller's to check.
QCoro::Task<bool> run(QKeychain::Job& job)
{
    // The eager task connects before the job starts, so a finish on start cannot be missed.
    auto finished = qCoro(&job, &QKeychain::Job::finished, kJobTimeout);
    job.start();
    co_return (co_await std::move(finished)).has_value();
}

engine::MethodResult failure(const QKeychain::Job& job, bool inTime)
{
    if (!inTime)
        return engine::MethodResult::error(QStringLiteral("keychain_timeout"),
                                           QStringLiteral("the keychain did not answer"));
    qCWarning(lcRunner) << "[secure_store] keychain job failed:" << job.error() << job.errorString();
    return engine::MethodResult::error(QStringLiteral("keychain_error"), job.errorString());
}

QCoro::Task<engine::MethodResult> handle(QString service, engine::MethodCall call)
{
    const auto key = stringArgument(call, QStringLiteral("key"));
    if (!key || key->isEmpty())
        co_return invalidArgument(QStringLiteral("a keychain entry needs a key"));

    if (call.method == QLatin1String("read")) {
        auto job = makeJob<QKeychain::ReadPasswordJob>(service, *key);
        const bool inTime = co_await run(*job);
        if (inTime && job->error() == QKeychain::EntryNotFound)
            co_return engine::MethodResult::success();
        if (!inTime || job->error() != QKeychain::NoError)
            co_return failure(*job, inTime);
        co_return engine::MethodResult::success(job->textData());
    }
    if (call.method == QLatin1String("write")) {
        const auto value = stringArgument(call, QStringLiteral("value"));
        if (!value)
            co_return invalidArgument(QStringLiteral("a keychain entry needs a text value"));
        auto job = makeJob<QKeychain::WritePasswordJob>(service, *key);
        job->setTextData(*value);
        const bool inTime = co_await run(*job);
        if (!inTime || job->error() != QKeychain::NoError)
            co_return failure(*job, inTime);
        co_return engine::MethodResult::success();
    }
    if (call.method == QLatin1String("delete")) {
        auto job = makeJob<QKeychain::DeletePasswordJob>(service, *key);
        const bool inTime = co_await run(*job);
        // Deleting what is not there leaves the keychain as asked.
        if (!inTime || (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound))
            co_return failure(*job, inTime);
        co_return engine::MethodResult::success();
    }
    co_return engine::MethodResult::notImplemented();
}

}  // namespace

void installSecureStore(engine::ChannelMessenger& messenger, const QString& service)
{
    messenger.setMethodHandler(QLatin1String(engine::channels::kSecureStore),
                               [service](engine::MethodCall call) { return handle(service, std::move(call)); });
}

void registerSecureStore(engine::PluginRegistrar& registrar)
{
    installSecureStore(registrar.messenger(), QCoreApplication::applicationName());
}

}  // namespace korvel::runner::plugins
