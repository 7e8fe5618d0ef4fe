#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace korvel {

// The state of an asynchronous provider: loading, data or error. A reload keeps what was there
// before (the last data and the last error) until it settles, and a failed reload keeps the last
// data beside the new error, for the few screens that go on showing it; every other screen shows
// the failure (latestData).
template<typename T>
class AsyncValue final {
public:
    // Loading, with nothing known yet.
    AsyncValue() = default;

    [[nodiscard]] static AsyncValue loading() { return {}; }
    [[nodiscard]] static AsyncValue data(T value)
    {
        AsyncValue result;
        result.m_loading = false;
        result.m_value.emplace(std::move(value));
        return result;
    }
    [[nodiscard]] static AsyncValue error(std::exception_ptr error)
    {
        AsyncValue result;
        result.m_loading = false;
        result.m_error = std::move(error);
        return result;
    }

    [[nodiscard]] bool isLoading() const { return m_loading; }
    // Loading again while an earlier value or error is still shown.
    [[nodiscard]] bool isRefreshing() const { return m_loading && (m_value || m_error); }
    [[nodiscard]] bool hasValue() const { return m_value.has_value(); }
    [[nodiscard]] bool hasError() const { return m_error != nullptr; }
    [[nodiscard]] std::exception_ptr error() const { return m_error; }

    // The data (the last data while reloading or after a failed reload). Without data it rethrows
    // the error, or throws std::logic_error while the first load is still running.
    [[nodiscard]] const T& value() const
    {
        if (m_value)
            return *m_value;
        if (m_error)
            std::rethrow_exception(m_error);
        throw std::logic_error("AsyncValue: no value while loading");
    }

    // The data to show: null before the first computation settles and whenever the latest one
    // failed (also while a reload after that failure runs), so the failure is what shows.
    [[nodiscard]] const T* latestData() const { return m_value && !m_error ? &*m_value : nullptr; }

    // This state with a new computation under way.
    [[nodiscard]] AsyncValue reloading() const
    {
        AsyncValue result = *this;
        result.m_loading = true;
        return result;
    }
    // This state after a failed computation: the error, beside the last data.
    [[nodiscard]] AsyncValue failed(std::exception_ptr error) const
    {
        AsyncValue result = *this;
        result.m_loading = false;
        result.m_error = std::move(error);
        return result;
    }

private:
    bool m_loading = true;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

}  // namespace korvel
