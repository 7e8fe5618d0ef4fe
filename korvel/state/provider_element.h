#pragma once

#include "state/provider.h"

#include <QtGlobal>

#include <coroutine>
#include <exception>
#include <optional>
#include <unordered_map>
#include <unordered_set>

// The container's bookkeeping for one provider: its value, what it watches, who watches it and
// who listens. Only the container and Ref use these.
namespace korvel::detail {

// One run of a provider's create function. Its element pointer goes null when the run is
// superseded or the provider disposed; a late result of such a run is dropped.
struct Computation {
    ProviderContainer* container = nullptr;
    ElementBase* element = nullptr;
    QString name;
    std::vector<std::function<void()>> disposeCallbacks;
};

struct ListenerBase {
    virtual ~ListenerBase() = default;
    ProviderContainer* container = nullptr;
    ElementBase* element = nullptr;  // null once closed or the provider is gone
    quint64 seenVersion = 0;
};

template<typename V>
struct Listener final : ListenerBase {
    std::function<void(const V&)> onChange;
    std::function<void(std::exception_ptr)> onError;
};

// How a dependant watches: every state change, or only the start of a new computation.
enum class Watch { Value, Future };

class ElementBase {
public:
    ElementBase(ProviderKey key, QString name, Lifetime lifetime)
        : m_key(std::move(key)), m_name(std::move(name)), m_lifetime(lifetime)
    {
    }
    virtual ~ElementBase() = default;
    Q_DISABLE_COPY_MOVE(ElementBase)

    [[nodiscard]] const QString& name() const { return m_name; }

protected:
    // Runs the create function; failures become the element's error, never escape.
    virtual void run(Ref ref) = 0;
    // Calls one listener with the current value.
    virtual void deliver(ListenerBase& listener) = 0;
    // Hands a settled value to those awaiting it; false when none waited.
    virtual bool resolveWaiters() { return false; }
    // Forgets the value and error kept for a reload, so the reload shows as a first load.
    virtual void forgetPrevious() {}
    [[nodiscard]] virtual bool hasWaiters() const { return false; }

private:
    friend class korvel::ProviderContainer;
    friend class korvel::Ref;

    ProviderKey m_key;
    QString m_name;
    Lifetime m_lifetime;
    quint64 m_order = 0;    // creation order, to dispose dependants first
    quint64 m_version = 0;  // bumped by every change, so a listener hears each change once
    bool m_dirty = true;    // must compute before its value is used
    bool m_computing = false;
    bool m_deliveryQueued = false;
    bool m_disposed = false;
    QString m_owner;  // whose data the value is (Ref::ownedBy)
    std::shared_ptr<Computation> m_computation;
    std::unordered_set<ElementBase*> m_dependencies;
    std::unordered_map<ElementBase*, Watch> m_dependants;
    std::vector<std::shared_ptr<ListenerBase>> m_listeners;
};

void reportListenerError(const QString& provider, std::exception_ptr error);

template<typename T>
class ValueElement final : public ElementBase {
public:
    using Create = std::function<T(Ref)>;

    ValueElement(ProviderKey key, QString name, Lifetime lifetime, std::shared_ptr<const Create> create)
        : ElementBase(std::move(key), std::move(name), lifetime), m_create(std::move(create))
    {
    }

    // The value, or the create function's error rethrown.
    [[nodiscard]] T current() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

protected:
    void run(Ref ref) override
    {
        try {
            T value = (*m_create)(std::move(ref));
            m_value.reset();
            m_value.emplace(std::move(value));
            m_error = nullptr;
        } catch (...) {
            m_value.reset();
            m_error = std::current_exception();
        }
    }

    void deliver(ListenerBase& listener) override
    {
        auto& typed = static_cast<Listener<T>&>(listener);
        if (!m_error)
            typed.onChange(*m_value);
        else if (typed.onError)
            typed.onError(m_error);
        else
            reportListenerError(name(), m_error);
    }

private:
    std::shared_ptr<const Create> m_create;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

// One co_await of an asynchronous provider's next settled value.
template<typename T>
struct Waiter {
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    bool done = false;

    void resolve(const AsyncValue<T>& state)
    {
        if (state.hasError())
            error = state.error();
        else
            value.emplace(state.value());
        done = true;
        if (auto next = std::exchange(continuation, {}))
            next.resume();
    }
};

// Holds a plain pointer: the awaiting coroutine owns the waiter.
template<typename T>
struct WaiterAwaitable {
    Waiter<T>* waiter;
    bool await_ready() const noexcept { return waiter->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { waiter->continuation = handle; }
    void await_resume() const noexcept {}
};

template<typename T>
class AsyncElement final : public ElementBase {
public:
    using Create = std::function<QCoro::Task<T>(Ref)>;

    AsyncElement(ProviderKey key, QString name, Lifetime lifetime, std::shared_ptr<const Create> create)
        : ElementBase(std::move(key), std::move(name), lifetime), m_create(std::move(create))
    {
    }

    [[nodiscard]] AsyncValue<T> current() const { return m_state; }

    // A waiter for the next settled value (already resolved when nothing is loading).
    [[nodiscard]] std::shared_ptr<Waiter<T>> waiter()
    {
        auto waiter = std::make_shared<Waiter<T>>();
        if (m_state.isLoading())
            m_waiters.push_back(waiter);
        else
            waiter->resolve(m_state);
        return waiter;
    }

protected:
    void run(Ref ref) override
    {
        m_state = m_state.reloading();
        start(m_create, std::move(ref));
    }

    void deliver(ListenerBase& listener) override { static_cast<Listener<AsyncValue<T>>&>(listener).onChange(m_state); }

    bool resolveWaiters() override
    {
        if (m_state.isLoading() || m_waiters.empty())
            return false;
        for (const auto& waiter : std::exchange(m_waiters, {}))
            waiter->resolve(m_state);
        return true;
    }

    [[nodiscard]] bool hasWaiters() const override { return !m_waiters.empty(); }
    void forgetPrevious() override { m_state = AsyncValue<T>(); }

private:
    // Fire and forget: the task frees itself when done. It holds the create function and the
    // computation, so it never touches an element that was disposed meanwhile.
    static QCoro::Task<> start(std::shared_ptr<const Create> create, Ref ref)
    {
        const auto computation = ref.m_computation;
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await (*create)(std::move(ref)));
        } catch (...) {
            error = std::current_exception();
        }
        if (auto* self = static_cast<AsyncElement*>(computation->element))
            self->settle(*computation->container, std::move(value), error);
    }

    friend class korvel::ProviderContainer;
    void settle(ProviderContainer& container, std::optional<T> value, std::exception_ptr error);

    std::shared_ptr<const Create> m_create;
    AsyncValue<T> m_state;
    std::vector<std::shared_ptr<Waiter<T>>> m_waiters;
};

}  // namespace korvel::detail
