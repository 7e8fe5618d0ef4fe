#include "features/network/data/host_lookup.h"

#include <QCoreApplication>

#include <coroutine>
#include <memory>

namespace korvel {
namespace {

struct LookupState {
    std::optional<QHostInfo> info;
    std::coroutine_handle<> waiter;
};

struct LookupAwaiter {
    std::shared_ptr<LookupState> state;
    bool await_ready() const noexcept { return state->info.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    QHostInfo await_resume() { return std::move(*state->info); }
};

}  // namespace

QCoro::Task<QHostInfo> systemHostLookup(QString name)
{
    auto state = std::make_shared<LookupState>();
    // The application object outlives every lookup; an abandoned wait still finishes here.
    QHostInfo::lookupHost(name, QCoreApplication::instance(), [state](const QHostInfo& info) {
        state->info = info;
        if (state->waiter)
            std::exchange(state->waiter, {}).resume();
    });
    LookupAwaiter settled{state};
    co_return co_await settled;
}

QCoro::Task<std::optional<QHostAddress>> resolveTarget(HostLookup lookup, QString target)
{
    if (QHostAddress literal; literal.setAddress(target))
        co_return literal;
    auto looking = lookup(target);
    const QHostInfo info = co_await std::move(looking);
    const QList<QHostAddress> addresses = info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{};
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            co_return address;
    }
    if (addresses.isEmpty())
        co_return std::nullopt;
    co_return addresses.first();
}

}  // namespace korvel
