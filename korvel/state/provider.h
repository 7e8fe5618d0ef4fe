#pragma once

#include "state/async_value.h"

#include <QCoroTask>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace korvel {

class ProviderContainer;
class Ref;
template<typename K>
class BasicProvider;

// Whether a container keeps a provider's value for the rest of its life, or drops it as soon as
// nothing listens to it or watches it any more (the next use computes it afresh).
enum class Lifetime { KeepAlive, AutoDispose };

namespace detail {

class ElementBase;
template<typename T>
class ValueElement;
template<typename T>
class AsyncElement;
struct Computation;

// A family member's argument, compared by value.
class FamilyArgument {
public:
    virtual ~FamilyArgument() = default;
    [[nodiscard]] virtual std::size_t hash() const = 0;
    // Only called for arguments of the same family, hence of the same type.
    [[nodiscard]] virtual bool equals(const FamilyArgument& other) const = 0;
};

template<typename Arg>
class FamilyArgumentOf final : public FamilyArgument {
public:
    explicit FamilyArgumentOf(Arg value) : m_value(std::move(value)) {}
    std::size_t hash() const override { return std::hash<Arg>{}(m_value); }
    bool equals(const FamilyArgument& other) const override
    {
        return m_value == static_cast<const FamilyArgumentOf&>(other).m_value;
    }
    [[nodiscard]] const Arg& value() const { return m_value; }

private:
    Arg m_value;
};

// Names a provider inside a container: its definition, and for a family member its argument.
struct ProviderKey {
    const void* origin = nullptr;
    std::shared_ptr<const FamilyArgument> argument;

    bool operator==(const ProviderKey& other) const
    {
        if (origin != other.origin || !argument != !other.argument)
            return false;
        return !argument || argument->equals(*other.argument);
    }
};

struct ProviderKeyHash {
    std::size_t operator()(const ProviderKey& key) const
    {
        const std::size_t h = std::hash<const void*>{}(key.origin);
        return key.argument ? h ^ (key.argument->hash() * 0x9e3779b97f4a7c15ULL) : h;
    }
};

template<typename T>
QCoro::Task<T> readyTask(T value)
{
    co_return value;
}

// What a provider computes (Result) and what reading it gives (Value).
template<typename T>
struct SyncKind {
    using Data = T;
    using Value = T;
    using Result = T;
    using Element = ValueElement<T>;
    static Result ready(T value) { return value; }
};

template<typename T>
struct AsyncKind {
    using Data = T;
    using Value = AsyncValue<T>;
    using Result = QCoro::Task<T>;
    using Element = AsyncElement<T>;
    static Result ready(T value) { return readyTask(std::move(value)); }
};

}  // namespace detail

// Replaces a provider's (or a whole family's) create function in one container; given when the
// container is made, or before the provider's first use.
class Override final {
public:
    [[nodiscard]] const QString& name() const { return m_name; }

private:
    friend class ProviderContainer;
    template<typename K>
    friend class BasicProvider;
    template<typename K, typename Arg>
    friend class BasicFamily;

    // Gives the create function for a provider's key (a family's override binds the argument).
    using Resolve = std::function<std::shared_ptr<const void>(const detail::ProviderKey&)>;

    Override(detail::ProviderKey key, QString name, Resolve resolve)
        : m_key(std::move(key)), m_name(std::move(name)), m_resolve(std::move(resolve))
    {
    }

    detail::ProviderKey m_key;
    QString m_name;
    Resolve m_resolve;
};

// A provider's handle to the container while it computes: what it watches becomes a dependency,
// and a change of a dependency recomputes it. An asynchronous computation keeps its Ref (take it
// by value); once the computation is superseded or disposed, watch, read, future and invalidate
// throw std::logic_error, which ends the stale computation.
class Ref final {
public:
    // The provider's current value, recomputing this provider whenever it changes.
    template<typename K>
    typename K::Value watch(const BasicProvider<K>& provider) const;
    // The provider's current value, without a dependency.
    template<typename K>
    typename K::Value read(const BasicProvider<K>& provider) const;
    // The asynchronous provider's next settled value; this provider recomputes when that one
    // starts a new computation (not on each of its state changes).
    template<typename T>
    QCoro::Task<T> future(const BasicProvider<detail::AsyncKind<T>>& provider) const;
    template<typename K>
    void invalidate(const BasicProvider<K>& provider) const;
    // Recomputes this provider (on next use, or at once while something listens). Does nothing
    // once this computation is superseded.
    void invalidateSelf() const;
    // Says whose data this computation makes (an account id; empty for nobody). When that differs
    // from the owner of the value kept for the reload, the kept value and error are dropped, so
    // one owner's data never shows while another's loads. Call it before the first wait.
    void ownedBy(const QString& owner) const;
    // Runs when this computation is superseded or the provider is disposed; at once if it
    // already is.
    void onDispose(std::function<void()> callback) const;

private:
    friend class ProviderContainer;
    template<typename T>
    friend class detail::AsyncElement;

    explicit Ref(std::shared_ptr<detail::Computation> computation) : m_computation(std::move(computation)) {}
    detail::ElementBase& element() const;
    ProviderContainer& container() const;

    std::shared_ptr<detail::Computation> m_computation;
};

// A provider: a named create function whose value a container computes on first use. Declare
// providers once (e.g. `inline const Provider<int> answerProvider{"answerProvider", …}`); copies
// name the same provider. An asynchronous create function is a coroutine: it takes the Ref and
// its other inputs by value.
template<typename K>
class BasicProvider final {
public:
    using Value = typename K::Value;
    using Create = std::function<typename K::Result(Ref)>;

    BasicProvider(QString name, Create create, Lifetime lifetime = Lifetime::KeepAlive)
        : m_definition(std::make_shared<const Definition>(Definition{std::move(name), std::move(create), lifetime})),
          m_key{m_definition.get(), nullptr}
    {
    }

    [[nodiscard]] const QString& name() const { return m_definition->name; }
    [[nodiscard]] Lifetime lifetime() const { return m_definition->lifetime; }

    [[nodiscard]] Override overrideWith(Create create) const
    {
        auto shared = std::make_shared<const Create>(std::move(create));
        return Override(m_key, name(),
                        [shared](const detail::ProviderKey&) { return std::shared_ptr<const void>(shared); });
    }
    [[nodiscard]] Override overrideWithValue(typename K::Data value) const
    {
        return overrideWith([value = std::move(value)](Ref) { return K::ready(value); });
    }

private:
    friend class ProviderContainer;
    template<typename, typename>
    friend class BasicFamily;

    struct Definition {
        QString name;
        Create create;
        Lifetime lifetime;
    };

    BasicProvider(std::shared_ptr<const Definition> definition, detail::ProviderKey key)
        : m_definition(std::move(definition)), m_key(std::move(key))
    {
    }

    std::shared_ptr<const Definition> m_definition;
    detail::ProviderKey m_key;
};

template<typename T>
using Provider = BasicProvider<detail::SyncKind<T>>;
template<typename T>
using AsyncProvider = BasicProvider<detail::AsyncKind<T>>;

// One provider per argument value: `family(arg)` names the same provider for equal arguments
// (Arg needs == and std::hash).
template<typename K, typename Arg>
class BasicFamily final {
public:
    using Create = std::function<typename K::Result(Ref, Arg)>;

    BasicFamily(QString name, Create create, Lifetime lifetime = Lifetime::KeepAlive)
        : m_definition(std::make_shared<const Definition>(Definition{std::move(name), std::move(create), lifetime}))
    {
    }

    [[nodiscard]] const QString& name() const { return m_definition->name; }
    // What the keys of the family's members share.
    [[nodiscard]] const void* origin() const { return m_definition.get(); }

    [[nodiscard]] BasicProvider<K> operator()(Arg argument) const
    {
        using Member = BasicProvider<K>;
        auto key =
            detail::ProviderKey{m_definition.get(), std::make_shared<const detail::FamilyArgumentOf<Arg>>(argument)};
        auto member = std::make_shared<const typename Member::Definition>(
            typename Member::Definition{m_definition->name,
                                        [definition = m_definition, argument = std::move(argument)](Ref ref) {
                                            return definition->create(std::move(ref), argument);
                                        },
                                        m_definition->lifetime});
        return Member(std::move(member), std::move(key));
    }

    // Replaces the create function of every member.
    [[nodiscard]] Override overrideWith(Create create) const
    {
        using MemberCreate = typename BasicProvider<K>::Create;
        return Override(detail::ProviderKey{m_definition.get(), nullptr}, name(),
                        [create = std::move(create)](const detail::ProviderKey& key) -> std::shared_ptr<const void> {
                            const Arg& argument =
                                static_cast<const detail::FamilyArgumentOf<Arg>&>(*key.argument).value();
                            return std::make_shared<const MemberCreate>(
                                [create, argument](Ref ref) { return create(std::move(ref), argument); });
                        });
    }

private:
    struct Definition {
        QString name;
        Create create;
        Lifetime lifetime;
    };

    std::shared_ptr<const Definition> m_definition;
};

template<typename T, typename Arg>
using ProviderFamily = BasicFamily<detail::SyncKind<T>, Arg>;
template<typename T, typename Arg>
using AsyncProviderFamily = BasicFamily<detail::AsyncKind<T>, Arg>;

}  // namespace korvel
