/*
 * Keeps a graph of lazily computed values current. Invalidation marks an element and its
 * dependants dirty; the end of the outermost batch recomputes the dirty ones that have listeners
 * or waiters, then tells those of the changes, while the rest stay dirty until somebody asks for
 * them. The queues m_dirty and m_deliveries hold raw pointers, which stay valid because dispose
 * parks elements in m_disposed until both queues are empty. Each run of a create function shares a
 * Computation with its Ref, and retire nulls the element pointer in it to cut off a run that is
 * out of date.
 */
#include "state/provider_container.h"

#include "uncaught_errors.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace korvel {

namespace {

Q_LOGGING_CATEGORY(lcState, "korvel.state")

void runCallbacks(const QString& provider, std::vector<std::function<void()>> callbacks)
{
    for (auto& callback : callbacks) {
        // Caught one by one, so a failing callback neither stops the later ones nor escapes into
        // retire's caller halfway through its changes.
        try {
            callback();
        } catch (...) {
            qCWarning(lcState) << "a dispose callback of" << provider
                               << "failed:" << errorLogText(std::current_exception());
        }
    }
}

}  // namespace

void detail::reportListenerError(const QString& provider, std::exception_ptr error)
{
    qCWarning(lcState) << provider << "failed and its listener handles no errors:" << errorLogText(error);
}

// --- Ref ---

detail::ElementBase& Ref::element() const
{
    // The pointer is null after retire even if the provider has a newer run by now, so a coroutine
    // that resumes late cannot add dependencies to that run.
    if (!m_computation->element)
        throw std::logic_error(m_computation->name.toStdString() + ": this computation was superseded or disposed");
    return *m_computation->element;
}

ProviderContainer& Ref::container() const
{
    return *m_computation->container;
}

void Ref::invalidateSelf() const
{
    if (auto* self = m_computation->element) {
        ProviderContainer::Batch batch(container());
        container().markDirty(*self);
    }
}

void Ref::ownedBy(const QString& owner) const
{
    auto& self = element();
    if (self.m_owner == owner)
        return;
    self.m_owner = owner;
    // With "a" stored, a run that reports "b" drops the value kept from "a" instead of showing it
    // during the reload; reporting "a" again keeps it.
    self.forgetPrevious();
}

void Ref::onDispose(std::function<void()> callback) const
{
    // A retired run has already handed over its callback list, so a callback added to it now would
    // never be called; it runs at once instead.
    if (m_computation->element)
        m_computation->disposeCallbacks.push_back(std::move(callback));
    else
        runCallbacks(m_computation->name, {std::move(callback)});
}

// --- ProviderSubscription ---

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept
{
    if (this != &other) {
        close();
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

ProviderSubscription::~ProviderSubscription()
{
    close();
}

void ProviderSubscription::close()
{
    // Emptying m_listener first makes a second close do nothing. The locked pointer keeps the
    // listener alive while removeListener drops the container's share of it.
    if (auto listener = std::exchange(m_listener, {}).lock(); listener && listener->element)
        listener->container->removeListener(*listener);
}

bool ProviderSubscription::isActive() const
{
    const auto listener = m_listener.lock();
    return listener && listener->element;
}

// --- ProviderContainer ---

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
{
    for (auto& override : overrides)
        addOverride(std::move(override));
}

ProviderContainer::~ProviderContainer()
{
    // Nothing recomputes or calls listeners any more; dependants close before what they use.
    ++m_depth;
    std::vector<detail::ElementBase*> elements;
    elements.reserve(m_elements.size());
    for (const auto& [key, element] : m_elements)
        elements.push_back(element.get());
    std::sort(elements.begin(), elements.end(), [](auto* a, auto* b) { return a->m_order > b->m_order; });
    for (auto* element : elements) {
        element->m_disposed = true;
        for (const auto& listener : element->m_listeners)
            listener->element = nullptr;
        retire(*element);
    }
}

void ProviderContainer::addOverride(Override override)
{
    for (const auto& [key, element] : m_elements) {
        // An override without an argument covers a whole family, so one held member is enough to
        // refuse it; an override for one member is refused only if that member is held.
        if (key.origin == override.m_key.origin && (!override.m_key.argument || key == override.m_key))
            throw std::logic_error(override.name().toStdString()
                                   + " is already in use; override it before its first use");
    }
    m_overrides.insert_or_assign(override.m_key, override);
}

detail::ElementBase* ProviderContainer::find(const detail::ProviderKey& key) const
{
    const auto it = m_elements.find(key);
    return it == m_elements.end() ? nullptr : it->second.get();
}

std::shared_ptr<const void> ProviderContainer::resolveOverride(const detail::ProviderKey& key) const
{
    if (m_overrides.empty())
        return nullptr;
    auto it = m_overrides.find(key);
    // An override for the exact argument wins; only without one does the family-wide entry, stored
    // under a null argument, apply.
    if (it == m_overrides.end() && key.argument)
        it = m_overrides.find(detail::ProviderKey{key.origin, nullptr});
    return it == m_overrides.end() ? nullptr : it->second.m_resolve(key);
}

detail::ElementBase& ProviderContainer::insert(std::unique_ptr<detail::ElementBase> element)
{
    element->m_order = ++m_created;
    auto& stored = *element;
    m_elements.emplace(element->m_key, std::move(element));
    return stored;
}

void ProviderContainer::ensureFresh(detail::ElementBase& element)
{
    // If A watches B and B watches A while both are still running, B's request finds A computing
    // and throws inside B's create function. The flag covers an asynchronous create function only
    // up to its first suspension.
    if (element.m_computing)
        throw std::logic_error(element.name().toStdString() + " depends on itself");
    if (element.m_dirty)
        recompute(element);
}

void ProviderContainer::recompute(detail::ElementBase& element)
{
    Batch batch(*this);
    // Cleared before the run, so that an invalidation during the run sets it again and is not
    // lost.
    element.m_dirty = false;
    auto previous = std::exchange(element.m_dependencies, {});
    for (auto* dependency : previous)
        dependency->m_dependants.erase(&element);
    retire(element);
    element.m_computation =
        std::make_shared<detail::Computation>(detail::Computation{this, &element, element.name(), {}});
    element.m_computing = true;
    element.run(Ref(element.m_computation));
    element.m_computing = false;
    // Dependants need no marking here: markDirty reached them when this element became dirty.
    changed(element);
    // What the new computation no longer watches may go now (after it had the chance to
    // watch it again).
    for (auto* dependency : previous) {
        if (!element.m_dependencies.contains(dependency))
            maybeDispose(*dependency);
    }
}

void ProviderContainer::retire(detail::ElementBase& element)
{
    if (auto computation = std::exchange(element.m_computation, nullptr)) {
        // Nulled before the callbacks run, so a callback that still uses the old Ref to watch gets
        // an exception instead of changing the element.
        computation->element = nullptr;
        runCallbacks(element.name(), std::exchange(computation->disposeCallbacks, {}));
    }
}

void ProviderContainer::markDirty(detail::ElementBase& element)
{
    if (element.m_dirty || element.m_disposed)
        return;
    element.m_dirty = true;
    m_dirty.push_back(&element);
    // The running computation is stale from now on: its late result is dropped.
    if (!element.m_computing)
        retire(element);
    // Both kinds of watch are followed, unlike in settled, because a new computation also outdates
    // the result a Future dependant awaited.
    for (const auto& [dependant, watch] : element.m_dependants)
        markDirty(*dependant);
}

void ProviderContainer::changed(detail::ElementBase& element)
{
    ++element.m_version;
    // Several changes in one batch queue the element once, and its listeners hear only the latest
    // value.
    if (!element.m_deliveryQueued) {
        element.m_deliveryQueued = true;
        m_deliveries.push_back(&element);
    }
}

void ProviderContainer::settled(detail::ElementBase& element)
{
    Batch batch(*this);
    changed(element);
    // A result that arrives while the element computes is already the value its dependants see.
    if (element.m_computing)
        return;
    for (const auto& [dependant, watch] : element.m_dependants) {
        // A Future dependant gets the result through its waiter; marking it dirty would restart
        // the very run that is waiting.
        if (watch == detail::Watch::Value)
            markDirty(*dependant);
    }
}

void ProviderContainer::addDependency(detail::ElementBase& dependant, detail::ElementBase& dependency,
                                      detail::Watch watch)
{
    dependant.m_dependencies.insert(&dependency);
    const auto [it, inserted] = dependency.m_dependants.try_emplace(&dependant, watch);
    // The stronger watch wins in either order: Future then Value ends as Value, and a later Future
    // leaves Value in place.
    if (!inserted && watch == detail::Watch::Value)
        it->second = watch;
}

void ProviderContainer::addListener(detail::ElementBase& element, std::shared_ptr<detail::ListenerBase> listener)
{
    listener->container = this;
    listener->element = &element;
    // A listener hears only later changes. On first use the provider computes to version 1 before
    // this line, so the delivery already queued for version 1 skips the new listener.
    listener->seenVersion = element.m_version;
    element.m_listeners.push_back(std::move(listener));
}

void ProviderContainer::removeListener(detail::ListenerBase& listener)
{
    Batch batch(*this);
    // Clearing the pointer also makes a delivery in progress skip this listener, which may still
    // be in the copied list there.
    auto& element = *std::exchange(listener.element, nullptr);
    std::erase_if(element.m_listeners, [&](const auto& held) { return held.get() == &listener; });
    maybeDispose(element);
}

bool ProviderContainer::isNeeded(const detail::ElementBase& element)
{
    // Dependants do not count: an element that is only watched recomputes when a dependant that
    // runs asks for it.
    return !element.m_listeners.empty() || element.hasWaiters();
}

void ProviderContainer::maybeDispose(detail::ElementBase& element)
{
    if (element.m_lifetime == Lifetime::AutoDispose && !element.m_disposed && !element.m_computing
        && element.m_dependants.empty() && !isNeeded(element)) {
        dispose(element);
    }
}

void ProviderContainer::dispose(detail::ElementBase& element)
{
    Batch batch(*this);
    element.m_disposed = true;
    retire(element);
    // The links are cut before each dependency is checked, so a chain of unused auto-dispose
    // providers goes in one call.
    const auto dependencies = std::exchange(element.m_dependencies, {});
    for (auto* dependency : dependencies)
        dependency->m_dependants.erase(&element);
    const auto it = m_elements.find(element.m_key);
    m_disposed.push_back(std::move(it->second));
    m_elements.erase(it);
    for (auto* dependency : dependencies)
        maybeDispose(*dependency);
}

void ProviderContainer::scheduleDisposeCheck(const detail::ElementBase& element)
{
    // A plain read holds nothing: an auto-dispose provider that nobody takes up goes once the
    // current event is handled.
    if (element.m_lifetime != Lifetime::AutoDispose || isNeeded(element) || !element.m_dependants.empty())
        return;
    if (m_disposeChecks.empty()) {
        QTimer::singleShot(0, &m_context, [this] {
            Batch batch(*this);
            // Keys are kept rather than pointers because an element may be freed before the timer
            // fires. A key listed twice is harmless, as the second lookup finds nothing or checks
            // again.
            for (const auto& key : std::exchange(m_disposeChecks, {})) {
                if (auto* element = find(key))
                    maybeDispose(*element);
            }
        });
    }
    m_disposeChecks.push_back(element.m_key);
}

void ProviderContainer::deliver(detail::ElementBase& element)
{
    element.m_deliveryQueued = false;
    // A disposed element has no one to tell; a dirty one is told after it recomputes.
    if (element.m_disposed || element.m_dirty)
        return;
    // A copy, since callbacks may add or close listeners during the loop.
    const auto listeners = element.m_listeners;
    for (const auto& listener : listeners) {
        if (listener->element != &element || listener->seenVersion == element.m_version)
            continue;
        // Set before the call, so a listener that throws still counts as told and is not called
        // again for the same version.
        listener->seenVersion = element.m_version;
        try {
            element.deliver(*listener);
        } catch (...) {
            detail::reportListenerError(element.name(), std::current_exception());
        }
    }
    // Checked again because a listener may have invalidated the element; its waiters then stay for
    // the recomputed value. Once they are resolved, nothing may hold the element any longer.
    if (!element.m_disposed && !element.m_dirty && element.resolveWaiters())
        scheduleDisposeCheck(element);
}

void ProviderContainer::endBatch()
{
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    // Still inside the batch while settling, so changes made by callbacks join this loop.
    for (;;) {
        while (!m_dirty.empty()) {
            for (auto* element : std::exchange(m_dirty, {})) {
                // An element may be clean by now because a dependant earlier in the list pulled
                // it. One that nobody needs leaves the queue but stays dirty, so ensureFresh
                // computes it on next use.
                if (element->m_dirty && !element->m_disposed && isNeeded(*element))
                    recompute(*element);
            }
        }
        if (m_deliveries.empty())
            break;
        for (auto* element : std::exchange(m_deliveries, {}))
            deliver(*element);
    }
    --m_depth;
    m_disposed.clear();
}

}  // namespace korvel
