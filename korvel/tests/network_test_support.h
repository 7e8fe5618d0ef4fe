#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace korvel::testing {

// The ping stand-in beside the test program.
inline QString pingStandIn()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ping_stand_in");
}

// A task started now whose result the test reads once the event loop or the fake clock settled it.
template<typename T>
class Started final {
public:
    explicit Started(QCoro::Task<T> task) : m_result(std::make_shared<std::optional<T>>())
    {
        m_runner = [](QCoro::Task<T> inner, std::shared_ptr<std::optional<T>> result) -> QCoro::Task<> {
            *result = co_await std::move(inner);
        }(std::move(task), m_result);
    }
    [[nodiscard]] bool done() const { return m_result->has_value(); }
    [[nodiscard]] const T& value() const { return **m_result; }

private:
    std::shared_ptr<std::optional<T>> m_result;
    QCoro::Task<> m_runner;
};

}  // namespace korvel::testing
