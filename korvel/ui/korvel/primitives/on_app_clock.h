#pragma once

#include "api/shared_providers.h"

#include <memory>

namespace korvel::ui {

// A `T` made on the app's clock (one that times what it shows), which keeps that clock for as long
// as it lives: the value of its provider.
template<typename T>
std::shared_ptr<T> madeOnAppClock(Ref ref)
{
    struct Held {
        explicit Held(std::shared_ptr<Clock> c) : clock(std::move(c)), made(*clock) {}
        std::shared_ptr<Clock> clock;
        T made;
    };
    auto held = std::make_shared<Held>(ref.read(clockProvider));
    return std::shared_ptr<T>(held, &held->made);
}

}  // namespace korvel::ui
