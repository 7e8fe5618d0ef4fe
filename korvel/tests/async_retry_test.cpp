#include "ui/korvel/primitives/async_retry.h"

#include "kit/fake_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace korvel::ui {
namespace {

using namespace std::chrono_literals;
using Face = AsyncRetryController::Face;

class AsyncRetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller.setClock(clock);
        QObject::connect(&controller, &AsyncRetryController::retry, [this] { ++retries; });
    }

    void fail(int status)
    {
        controller.setLoading(false);
        controller.setHasError(true);
        controller.setErrorStatus(status);
    }

    testing::FakeClock clock;
    AsyncRetryController controller;
    int retries = 0;
};

TEST_F(AsyncRetryTest, RetriesTransientErrorsAfterThreeSeconds)
{
    struct Case {
        const char* name;
        int status;
        bool retried;
    };
    const Case cases[] = {
        {"transport error", 0, true},
        {"500", 500, true},
        {"503", 503, true},
        {"404", 404, false},
        {"401", 401, false},
        {"499", 499, false},
    };
    for (const Case& c : cases) {
        AsyncRetryController view;
        view.setClock(clock);
        int count = 0;
        QObject::connect(&view, &AsyncRetryController::retry, [&] { ++count; });
        view.setHasError(true);
        view.setErrorStatus(c.status);
        clock.advance(2999ms);
        EXPECT_EQ(count, 0) << c.name;
        clock.advance(1ms);
        EXPECT_EQ(count, c.retried ? 1 : 0) << c.name;
        clock.advance(10s);
        EXPECT_EQ(count, c.retried ? 1 : 0) << c.name << ": one retry per error shown";
    }
}

TEST_F(AsyncRetryTest, DataArrivingInTimeCancelsTheRetry)
{
    fail(503);
    clock.advance(2s);
    controller.setHasError(false);
    controller.setHasData(true);
    clock.advance(5s);
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(controller.face(), Face::Data);
}

TEST_F(AsyncRetryTest, EachNewFailureRetriesAgain)
{
    fail(0);
    clock.advance(3s);
    ASSERT_EQ(retries, 1);
    // The retry reloads: an error being reloaded counts as loading and keeps the error face.
    controller.setLoading(true);
    EXPECT_EQ(controller.face(), Face::Error);
    clock.advance(5s);
    EXPECT_EQ(retries, 1);
    fail(502);
    clock.advance(3s);
    EXPECT_EQ(retries, 2);
}

TEST_F(AsyncRetryTest, AStatusArrivingAfterTheFlagDecides)
{
    // The flag and the status are separate bindings; a 404 that lands just after the flag is
    // not retried.
    controller.setHasError(true);
    controller.setErrorStatus(404);
    clock.advance(5s);
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(AsyncRetryTest, AViewThatGoesAwayCancelsItsRetry)
{
    {
        AsyncRetryController view;
        view.setClock(clock);
        view.setHasError(true);
        EXPECT_EQ(clock.pendingTimers(), 1);
    }
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(AsyncRetryTest, FacesOfTheValue)
{
    struct Case {
        bool loading;
        bool hasData;
        bool hasError;
        Face face;
    };
    const Case cases[] = {
        {true, false, false, Face::Loading},
        {false, true, false, Face::Data},
        {true, true, false, Face::Data},
        {false, false, true, Face::Error},
        {true, false, true, Face::Error},
        {false, true, true, Face::Error},
    };
    for (const Case& c : cases) {
        AsyncRetryController view;
        view.setClock(clock);
        view.setLoading(c.loading);
        view.setHasData(c.hasData);
        view.setHasError(c.hasError);
        EXPECT_EQ(view.face(), c.face) << c.loading << c.hasData << c.hasError;
    }
    EXPECT_TRUE(isTransientError(0));
    EXPECT_TRUE(isTransientError(500));
    EXPECT_FALSE(isTransientError(499));
}

}  // namespace
}  // namespace korvel::ui
