#pragma once

#include "errors.h"
#include "network_http_client.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "kit/wait.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvel::testing {

// A service client's world in tests: a loopback back end, the platform HTTP client and a clock
// that never fires on its own, so only the exchange under test decides the outcome.
class ServiceClientTest : public ::testing::Test {
protected:
    [[nodiscard]] QUrl baseUrl() const { return server.url("/api/"); }
    [[nodiscard]] std::string urlOf(const QString& pathAndQuery) const
    {
        return server.url(pathAndQuery).toString(QUrl::FullyEncoded).toStdString();
    }
    [[nodiscard]] ReceivedRequest onlyRequest() const
    {
        const auto seen = server.received();
        EXPECT_EQ(seen.size(), 1u);
        return seen.empty() ? ReceivedRequest{} : seen.back();
    }

    LoopbackServer server;
    FakeClock clock;
    NetworkHttpClient http;
};

// ", caused by: ..." for a transport failure with a cause.
inline std::string causeOf(const std::exception& error)
{
    const auto* transport = dynamic_cast<const KorvelTransportException*>(&error);
    if (!transport || !transport->cause())
        return {};
    try {
        std::rethrow_exception(transport->cause());
    } catch (const std::exception& cause) {
        return std::string(", caused by: ") + cause.what();
    } catch (...) {
        return ", caused by an unknown failure";
    }
}

// The failure of type E that `task` ends with; any other outcome fails the test.
template<typename E, typename T>
std::optional<E> failureOf(QCoro::Task<T> task)
{
    try {
        static_cast<void>(wait(std::move(task)));
        ADD_FAILURE() << "the call succeeded";
    } catch (const E& error) {
        return error;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "another failure: " << error.what() << causeOf(error);
    }
    return std::nullopt;
}

}  // namespace korvel::testing
