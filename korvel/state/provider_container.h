#pragma once

#include "state/provider.h"
#include "state/provider_element.h"
#include "util/lifespan.h"

#include <QObject>

#include <memory>
#include <unordered_map>
#include <vector>

namespace korvel {

// A listener's hold on a provider; closing it (or destroying it) ends the callbacks and lets an
// auto-dispose provider go. Outliving the container is harmless.
class ProviderSubscription final {
public:
    ProviderSubscription() = default;
    ProviderSubscription(ProviderSubscription&& other) noexcept = default;
    ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
    ~ProviderSubscription();
    ProviderSubscription(const ProviderSubscription&) = delete;
    ProviderSubscription& operator=(const ProviderSubscription&) = delete;

    void close();
    [[nodiscard]] bool isActive() const;

private:
    friend class ProviderContainer;
    explicit ProviderSubscription(std::weak_ptr<detail::ListenerBase> listener) : m_listener(std::move(listener)) {}

    std::weak_ptr<detail::ListenerBase> m_listener;
};

struct ListenOptions {
    // Call back at once with the current value, too.
    bool fireImmediately = false;
    // Failures of a synchronous provider; without it they are logged. (An asynchronous
    // provider's failures arrive as AsyncValue errors.)
    std::function<void(std::exception_ptr)> onError;
};

// Holds the providers' values for one run (or one test). A provider computes on first use and
// keeps its value; it recomputes when a provider it watches changes or when it is invalidated,
// and an auto-dispose provider is dropped when nothing listens to it or watches it any more.
// Everything happens on the thread that owns the container; callbacks must not destroy it, and
// futures still awaited when it is destroyed never finish.
class ProviderContainer final {
public:
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ~ProviderContainer();
    Q_DISABLE_COPY_MOVE(ProviderContainer)

    // Throws std::logic_error when the provider (or a member of the family) is already in use.
    void addOverride(Override override);

    // The current value; a synchronous provider's create error is rethrown.
    template<typename K>
    typename K::Value read(const BasicProvider<K>& provider);

    // Calls `onChange` with each new value until the subscription closes.
    template<typename K>
    [[nodiscard]] ProviderSubscription listen(const BasicProvider<K>& provider,
                                              std::function<void(const typename K::Value&)> onChange,
                                              ListenOptions options = {});

    // The asynchronous provider's next settled value: its data, or its error thrown.
    template<typename T>
    QCoro::Task<T> future(const AsyncProvider<T>& provider);

    // Recomputes the provider: at once while something listens, otherwise on next use.
    template<typename K>
    void invalidate(const BasicProvider<K>& provider);
    // Recomputes every member of the family that the container holds.
    template<typename K, typename Arg>
    void invalidate(const BasicFamily<K, Arg>& family);

    // Publishes `value` as the asynchronous provider's data at once, as its notifier does after an
    // action, without running its build again. Nothing happens when the container holds no value
    // for it: its next use builds.
    template<typename T>
    void setData(const AsyncProvider<T>& provider, T value);

    // The container's life as work holding it across a wait sees it: checked after each co_await,
    // so that work still waiting when the run ends stops there.
    [[nodiscard]] Lifespan::Watch watch() const { return m_lifespan.watch(); }

    // Whether the container holds a value (or a computation) for the provider.
    template<typename K>
    [[nodiscard]] bool exists(const BasicProvider<K>& provider) const
    {
        return m_elements.contains(provider.m_key);
    }

private:
    friend class Ref;
    friend class ProviderSubscription;
    template<typename T>
    friend class detail::AsyncElement;

    // Changes made inside a batch settle when the outermost batch ends: dirty providers that
    // someone listens to recompute, then listeners hear of the changes.
    class Batch final {
    public:
        explicit Batch(ProviderContainer& container) : m_container(container) { ++m_container.m_depth; }
        ~Batch() { m_container.endBatch(); }
        Q_DISABLE_COPY_MOVE(Batch)

    private:
        ProviderContainer& m_container;
    };

    template<typename K>
    typename K::Element& elementFor(const BasicProvider<K>& provider);
    template<typename T>
    static QCoro::Task<T> awaitWaiter(std::shared_ptr<detail::Waiter<T>> waiter);

    [[nodiscard]] detail::ElementBase* find(const detail::ProviderKey& key) const;
    [[nodiscard]] std::shared_ptr<const void> resolveOverride(const detail::ProviderKey& key) const;
    detail::ElementBase& insert(std::unique_ptr<detail::ElementBase> element);
    void ensureFresh(detail::ElementBase& element);
    void recompute(detail::ElementBase& element);
    void retire(detail::ElementBase& element);
    void markDirty(detail::ElementBase& element);
    void changed(detail::ElementBase& element);
    void settled(detail::ElementBase& element);
    void addDependency(detail::ElementBase& dependant, detail::ElementBase& dependency, detail::Watch watch);
    void addListener(detail::ElementBase& element, std::shared_ptr<detail::ListenerBase> listener);
    void removeListener(detail::ListenerBase& listener);
    [[nodiscard]] static bool isNeeded(const detail::ElementBase& element);
    void maybeDispose(detail::ElementBase& element);
    void dispose(detail::ElementBase& element);
    void scheduleDisposeCheck(const detail::ElementBase& element);
    void deliver(detail::ElementBase& element);
    void endBatch();

    std::unordered_map<detail::ProviderKey, std::unique_ptr<detail::ElementBase>, detail::ProviderKeyHash> m_elements;
    std::unordered_map<detail::ProviderKey, Override, detail::ProviderKeyHash> m_overrides;
    std::vector<detail::ElementBase*> m_dirty;
    std::vector<detail::ElementBase*> m_deliveries;
    std::vector<std::unique_ptr<detail::ElementBase>> m_disposed;  // freed when the batch ends
    std::vector<detail::ProviderKey> m_disposeChecks;
    quint64 m_created = 0;
    int m_depth = 0;
    QObject m_context;  // owns the posted dispose checks
    Lifespan m_lifespan;
};

template<typename K>
typename K::Element& ProviderContainer::elementFor(const BasicProvider<K>& provider)
{
    using Element = typename K::Element;
    if (auto* existing = find(provider.m_key))
        return static_cast<Element&>(*existing);
    using Create = typename BasicProvider<K>::Create;
    auto create = std::static_pointer_cast<const Create>(resolveOverride(provider.m_key));
    if (!create)
        create = std::shared_ptr<const Create>(provider.m_definition, &provider.m_definition->create);
    return static_cast<Element&>(
        insert(std::make_unique<Element>(provider.m_key, provider.name(), provider.lifetime(), std::move(create))));
}

template<typename K>
typename K::Value ProviderContainer::read(const BasicProvider<K>& provider)
{
    Batch batch(*this);
    auto& element = elementFor(provider);
    ensureFresh(element);
    scheduleDisposeCheck(element);
    return element.current();
}

template<typename K>
ProviderSubscription ProviderContainer::listen(const BasicProvider<K>& provider,
                                               std::function<void(const typename K::Value&)> onChange,
                                               ListenOptions options)
{
    Batch batch(*this);
    auto& element = elementFor(provider);
    ensureFresh(element);
    auto listener = std::make_shared<detail::Listener<typename K::Value>>();
    listener->onChange = std::move(onChange);
    listener->onError = std::move(options.onError);
    addListener(element, listener);
    if (options.fireImmediately) {
        try {
            static_cast<detail::ElementBase&>(element).deliver(*listener);
        } catch (...) {
            detail::reportListenerError(element.name(), std::current_exception());
        }
    }
    return ProviderSubscription(listener);
}

template<typename T>
QCoro::Task<T> ProviderContainer::future(const AsyncProvider<T>& provider)
{
    Batch batch(*this);
    auto& element = elementFor(provider);
    ensureFresh(element);
    scheduleDisposeCheck(element);
    return awaitWaiter(element.waiter());
}

template<typename K>
void ProviderContainer::invalidate(const BasicProvider<K>& provider)
{
    Batch batch(*this);
    if (auto* element = find(provider.m_key))
        markDirty(*element);
}

template<typename K, typename Arg>
void ProviderContainer::invalidate(const BasicFamily<K, Arg>& family)
{
    Batch batch(*this);
    for (auto& [key, element] : m_elements)
        if (key.origin == family.origin() && key.argument)
            markDirty(*element);
}

template<typename T>
void ProviderContainer::setData(const AsyncProvider<T>& provider, T value)
{
    Batch batch(*this);
    if (auto* element = find(provider.m_key))
        static_cast<detail::AsyncElement<T>*>(element)->settle(*this, std::move(value), nullptr);
}

template<typename T>
QCoro::Task<T> ProviderContainer::awaitWaiter(std::shared_ptr<detail::Waiter<T>> waiter)
{
    co_await detail::WaiterAwaitable<T>{waiter.get()};
    if (waiter->error)
        std::rethrow_exception(waiter->error);
    co_return std::move(*waiter->value);
}

template<typename K>
typename K::Value Ref::watch(const BasicProvider<K>& provider) const
{
    auto& self = element();
    ProviderContainer::Batch batch(container());
    auto& dependency = container().elementFor(provider);
    container().ensureFresh(dependency);
    container().addDependency(self, dependency, detail::Watch::Value);
    return dependency.current();
}

template<typename K>
typename K::Value Ref::read(const BasicProvider<K>& provider) const
{
    element();
    return container().read(provider);
}

template<typename T>
QCoro::Task<T> Ref::future(const BasicProvider<detail::AsyncKind<T>>& provider) const
{
    auto& self = element();
    ProviderContainer::Batch batch(container());
    auto& dependency = container().elementFor(provider);
    container().ensureFresh(dependency);
    container().addDependency(self, dependency, detail::Watch::Future);
    return ProviderContainer::awaitWaiter(dependency.waiter());
}

template<typename K>
void Ref::invalidate(const BasicProvider<K>& provider) const
{
    element();
    container().invalidate(provider);
}

template<typename T>
void detail::AsyncElement<T>::settle(ProviderContainer& container, std::optional<T> value, std::exception_ptr error)
{
    m_state = value ? AsyncValue<T>::data(std::move(*value)) : m_state.failed(std::move(error));
    container.settled(*this);
}

}  // namespace korvel
