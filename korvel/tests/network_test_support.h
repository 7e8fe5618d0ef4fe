#pragma once

#include "../../korvel_vpn/tests/desktop_test_support.h"
#include "platform/network_state.h"
#include "util/clock.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace korvel::testing {

using vpn::testing::ScopedEnv;
// The ping stand-in beside the test program.
inline QString pingStandIn()
{
    return vpn::testing::binProgram(QStringLiteral("ping_stand_in"));
}

// The connectivity and Wi-Fi link as a test sets them; a connectivity check may take `checkTime`
// on `clock`.
class FakeNetworkState final : public NetworkState {
public:
    QList<Transport> kinds{Transport::Wifi};
    bool connectivityFails = false;
    bool wifiInfoFails = false;
    WifiInfo info{QStringLiteral("\"Home\""), QStringLiteral("aa:bb:cc:dd:ee:ff"), QStringLiteral("192.168.1.20"),
                  QStringLiteral("192.168.1.1")};
    Clock* clock = nullptr;
    Duration checkTime{0};
    int checks = 0;

    QCoro::Task<ConnectivityState> connectivity() override
    {
        ++checks;
        if (clock && checkTime.count() > 0) {
            auto pausing = clock->sleep(checkTime);
            co_await std::move(pausing);
        }
        if (connectivityFails)
            throw std::runtime_error("no connectivity backend");
        ConnectivityState state{Reachability::Online, kinds};
        co_return state;
    }
    QCoro::Task<WifiInfo> wifiInfo() override
    {
        if (wifiInfoFails)
            throw std::runtime_error("no network manager");
        // A copy: GCC 12 moves a member named in co_return.
        WifiInfo answer = info;
        co_return answer;
    }
};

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
