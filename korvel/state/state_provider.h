#pragma once

#include "state/provider_container.h"

#include <optional>

namespace korvel {

// A provider holding one value that any holder of the container may set; watchers recompute
// on each set. Its first value comes from `initial` (which an override of provider() replaces).
template<typename T>
class StateProvider final {
public:
    StateProvider(QString name, std::function<T(Ref)> initial)
        : m_cell(name + QStringLiteral(".cell"), [](Ref) { return std::make_shared<Cell>(); }),
          m_provider(name, [cell = m_cell, initial = std::move(initial)](Ref ref) {
              auto state = ref.watch(cell);
              if (!state->value)
                  state->value = initial(ref);
              state->onSet = [ref] { ref.invalidateSelf(); };
              ref.onDispose([weak = std::weak_ptr<Cell>(state)] {
                  if (auto alive = weak.lock())
                      alive->onSet = nullptr;
              });
              return *state->value;
          })
    {
    }

    [[nodiscard]] const Provider<T>& provider() const { return m_provider; }
    operator const Provider<T>&() const { return m_provider; }

    void set(ProviderContainer& container, T value) const
    {
        auto state = container.read(m_cell);
        state->value = std::move(value);
        if (auto notify = state->onSet)
            notify();
    }
    // The same from a provider's computation (or a callback it registered).
    void set(const Ref& ref, T value) const
    {
        auto state = ref.read(m_cell);
        state->value = std::move(value);
        if (auto notify = state->onSet)
            notify();
    }

private:
    struct Cell {
        std::optional<T> value;
        std::function<void()> onSet;
    };

    Provider<std::shared_ptr<Cell>> m_cell;
    Provider<T> m_provider;
};

}  // namespace korvel
