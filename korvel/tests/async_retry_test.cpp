/*
 * Checks the controller that picks which face a view shows and asks for a retry three seconds
 * after a transient error. The inputs arrive as separate property changes and the result comes out
 * as a face and a retry signal. The controller does not reload by itself: the tests play the part
 * of the view by setting the loading flag and then the next result. Time runs on a fake clock,
 * which also shows whether a timer is left over.
 */
#include "ui/korvel/primitives/async_retry.h"

#include "errors.h"
#include "kit/fake_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace korvel::ui {
namespace {

using namespace std::chrono_literals;
using Face = AsyncRetryController::Face;

class AsyncRetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is set before an error is raised, so the retry timer runs on fake time.
        controller.setClock(clock);
        QObject::connect(&controller, &AsyncRetryController::retry, [this] { ++retries; });
    }

    // The error flag is set before its transience, so the controller passes through a moment where
    // the two do not yet belong together.
    void fail(bool transient)
    {
        controller.setLoading(false);
        controller.setHasError(true);
        controller.setErrorTransient(transient);
    }

    testing::FakeClock clock;
    AsyncRetryController controller;
    int retries = 0;
};

std::exception_ptr apiError(const char* problem)
{
    return std::make_exception_ptr(KorvelApiException(Problem::fromJson(Json::parse(problem))));
}

TEST_F(AsyncRetryTest, RetriesTransientErrorsAfterThreeSeconds)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool retried;
    };
    // The limit lies between 499 and 500. A problem with status 0 is still an answer from the API
    // and is not retried, while exceptions of other types are.
    const Case cases[] = {
        {"problem with status 0", apiError(R"({"status":0,"title":"Odd"})"), false},
        {"404", apiError(R"({"status":404,"code":"not_found"})"), false},
        {"401", apiError(R"({"status":401})"), false},
        {"499", apiError(R"({"status":499})"), false},
        {"500", apiError(R"({"status":500})"), true},
        {"503", apiError(R"({"status":503})"), true},
        {"transport error", std::make_exception_ptr(KorvelTransportException(QStringLiteral("timed out"))), true},
        {"other error", std::make_exception_ptr(std::runtime_error("type error")), true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(isTransientError(c.error), c.retried) << c.name;
        AsyncRetryController view;
        view.setClock(clock);
        int count = 0;
        QObject::connect(&view, &AsyncRetryController::retry, [&] { ++count; });
        view.setHasError(true);
        view.setErrorTransient(isTransientError(c.error));
        // 2999 ms and then 1 ms make exactly 3000, which pins the delay from both sides.
        clock.advance(2999ms);
        EXPECT_EQ(count, 0) << c.name;
        clock.advance(1ms);
        EXPECT_EQ(count, c.retried ? 1 : 0) << c.name;
        clock.advance(10s);
        EXPECT_EQ(count, c.retried ? 1 : 0) << c.name << ": one retry per error shown";
    }
    // No error at all counts as not transient.
    EXPECT_FALSE(isTransientError(nullptr));
}

TEST_F(AsyncRetryTest, DataArrivingInTimeCancelsTheRetry)
{
    fail(true);
    // Two of the three seconds have passed, so the timer is running when the data arrives. The
    // five seconds after it go well past the original moment.
    clock.advance(2s);
    controller.setHasError(false);
    controller.setHasData(true);
    clock.advance(5s);
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(controller.face(), Face::Data);
}

TEST_F(AsyncRetryTest, EachNewFailureRetriesAgain)
{
    fail(true);
    clock.advance(3s);
    ASSERT_EQ(retries, 1);
    // The retry reloads: an error being reloaded counts as loading and keeps the error face.
    controller.setLoading(true);
    EXPECT_EQ(controller.face(), Face::Error);
    // No retry is timed while loading, even though the error flag is still set.
    clock.advance(5s);
    EXPECT_EQ(retries, 1);
    // The error flag and transience are already true here, so the end of loading is what marks a
    // new failure and starts the next three seconds.
    fail(true);
    clock.advance(3s);
    EXPECT_EQ(retries, 2);
}

TEST_F(AsyncRetryTest, TransienceArrivingAfterTheFlagDecides)
{
    // The error flag and its transience are separate bindings; a 404 whose transience lands just
    // after the flag is not retried.
    controller.setHasError(true);
    controller.setErrorTransient(false);
    clock.advance(5s);
    EXPECT_EQ(retries, 0);
    // The timer is gone, not merely ignored when it fires.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(AsyncRetryTest, AViewThatGoesAwayCancelsItsRetry)
{
    {
        AsyncRetryController view;
        view.setClock(clock);
        // Transience is not set here, yet a timer starts: until told otherwise, the controller
        // takes an error as transient.
        view.setHasError(true);
        EXPECT_EQ(clock.pendingTimers(), 1);
    }
    // The clock outlives the view, so a timer left behind would still be counted and could fire
    // for a destroyed object.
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
    // An error wins over both other flags, and data wins over loading, so a reload keeps showing
    // what was there. Loading is shown when it is the one flag set.
    const Case cases[] = {
        {true, false, false, Face::Loading}, {false, true, false, Face::Data}, {true, true, false, Face::Data},
        {false, false, true, Face::Error},   {true, false, true, Face::Error}, {false, true, true, Face::Error},
    };
    for (const Case& c : cases) {
        AsyncRetryController view;
        view.setClock(clock);
        view.setLoading(c.loading);
        view.setHasData(c.hasData);
        view.setHasError(c.hasError);
        EXPECT_EQ(view.face(), c.face) << c.loading << c.hasData << c.hasError;
    }
}

}  // namespace
}  // namespace korvel::ui
