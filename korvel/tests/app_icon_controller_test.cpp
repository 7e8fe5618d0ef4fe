/*
 * Runs the icon controller against an in-process channel hub in place of the real messenger. A
 * selection goes from the controller through the service and channel to a fake platform, and the
 * outcome is read both from the controller's state and from the provider of the current icon. That
 * provider keeps its answer between reads, so the recorded calls tell a fresh platform read from a
 * held value. Where no fake is registered, the same path ends in the missing-plugin error.
 */
#include "features/settings/application/app_icon_controller.h"
#include "platform/method_channel.h"
#include "platform/platform_providers.h"
#include "ui/korvel/widgets/app_icon_platform_channel.h"

#include "channel_hub.h"

#include "kit/wait.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using engine::MethodCall;
using engine::MethodResult;
using widgets::AppIconUnsupportedException;
using widgets::KorvelAppIcon;

// The platform's alternate-icon side: keeps the current icon name, records the methods called.
class FakeIconPlatform {
public:
    // The handler captures this, so the fake has to outlive the calls made through the hub.
    FakeIconPlatform(engine::ChannelHub& hub, bool supported) : m_supported(supported)
    {
        hub.setMethodHandler(QString::fromLatin1(ui::AppIconPlatformChannel::kChannelName),
                             [this](MethodCall call) -> QCoro::Task<MethodResult> {
                                 calls.append(call.method);
                                 if (call.method == QLatin1String("supportsAlternateIcons"))
                                     co_return MethodResult::success(m_supported);
                                 if (call.method == QLatin1String("getAlternateIconName"))
                                     co_return MethodResult::success(current);
                                 // A method other than the two above is taken as the set call. An
                                 // absent or invalid iconName leaves current invalid, which reads
                                 // back as the classic icon.
                                 current = call.arguments.toMap().value(QStringLiteral("iconName"));
                                 co_return MethodResult::success();
                             });
    }

    QVariant current;
    QStringList calls;

private:
    bool m_supported;
};

class AppIconControllerTest : public ::testing::Test {
protected:
    // The hub is declared before the container because the container's override is built from it.
    // It starts without a handler, so a test that creates no FakeIconPlatform runs as on the
    // desktop.
    std::shared_ptr<engine::ChannelHub> hub = std::make_shared<engine::ChannelHub>();
    ProviderContainer container{{channelMessengerProvider.overrideWithValue(hub)}};
    // The screen watching the controller.
    ProviderSubscription screen = container.listen(appIconControllerProvider, [](const auto&) {});

    std::shared_ptr<AppIconController> controller() { return container.read(appIconControllerProvider); }
};

TEST_F(AppIconControllerTest, StartsWithNoChange)
{
    const AppIconController::State& state = controller()->state();
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.value(), std::nullopt);
}

TEST_F(AppIconControllerTest, SelectingTheCurrentIconChangesNothing)
{
    FakeIconPlatform platform(*hub, true);
    platform.current = QStringLiteral("neon");
    // This first read makes the provider hold neon and accounts for one getAlternateIconName call.
    EXPECT_EQ(testing::wait(container.future(currentAppIconProvider)), KorvelAppIcon::neon);

    testing::wait(controller()->select(KorvelAppIcon::neon));

    EXPECT_EQ(controller()->state().value()->icon, KorvelAppIcon::neon);
    // The second read comes from select itself, which compares the platform's icon with the choice
    // and stops: neither the support question nor a set call follows.
    EXPECT_EQ(platform.calls, (QStringList{"getAlternateIconName", "getAlternateIconName"}));
    EXPECT_EQ(testing::wait(container.future(currentAppIconProvider)), KorvelAppIcon::neon);
    // Still two calls, so the provider answered from its held value. A selection that changes
    // nothing does not make it read again.
    EXPECT_EQ(platform.calls.size(), 2);
}

TEST_F(AppIconControllerTest, AChangeIsReadBackFromThePlatform)
{
    FakeIconPlatform platform(*hub, true);
    EXPECT_EQ(testing::wait(container.future(currentAppIconProvider)), KorvelAppIcon::classic);

    testing::wait(controller()->select(KorvelAppIcon::terminal));

    EXPECT_EQ(controller()->state().value()->icon, KorvelAppIcon::terminal);
    // The provider held classic from the read before the selection. Getting terminal here shows
    // that a real change makes it give up the held value.
    EXPECT_EQ(testing::wait(container.future(currentAppIconProvider)), KorvelAppIcon::terminal);
}

TEST_F(AppIconControllerTest, OnTheDesktopTheMissingSideIsTheErrorState)
{
    std::vector<bool> loading;
    // The second listener records the loading flag at each notification, and it must stay in scope
    // until select has finished.
    const auto watching =
        container.listen(appIconControllerProvider, [&](const auto& c) { loading.push_back(c->state().isLoading()); });

    // No handler is registered, so the call fails, yet select completes normally: wait would
    // rethrow an exception that left it. This failure is reported through the state alone.
    testing::wait(controller()->select(KorvelAppIcon::dark));

    const AppIconController::State& state = controller()->state();
    EXPECT_FALSE(state.isLoading());
    EXPECT_THROW(std::rethrow_exception(state.error()), MissingPluginException);
    // Exactly two notifications are expected: true when the change begins, false when the error is
    // stored.
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(currentAppIconProvider))), MissingPluginException);
}

TEST_F(AppIconControllerTest, AnUnsupportedPlatformIsTheErrorState)
{
    FakeIconPlatform platform(*hub, false);
    testing::wait(controller()->select(KorvelAppIcon::pride));
    // rethrow_exception does not return, so the try block needs no failure line after it. An
    // exception of another type would leave the test body and fail it.
    try {
        std::rethrow_exception(controller()->state().error());
    } catch (const AppIconUnsupportedException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("This device does not support alternate launcher icons."));
    }
    // The false answer to the support question ends the attempt before a name is sent.
    EXPECT_FALSE(platform.calls.contains(QStringLiteral("setAlternateIconName")));
}

// A channel whose calls fail in a way nobody expects.
class BrokenChannel final : public widgets::AppIconChannel {
public:
    QCoro::Task<QVariant> invokeMethod(const QString&, QVariant) override
    {
        throw std::runtime_error("channel broke");
        // The unreachable co_return makes this function a coroutine. Without it the exception
        // would leave the plain call at once instead of being stored in the task and rethrown when
        // awaited.
        co_return QVariant();
    }
    // With nullopt the exception counts as no platform error, so it is not turned into the
    // service's own exception type.
    std::optional<QString> platformErrorMessage(const std::exception&) const override { return std::nullopt; }
};

TEST(AppIconControllerFailureTest, AnUnexpectedFailureIsTheErrorStateAndReachesTheCaller)
{
    auto channel = std::make_shared<BrokenChannel>();
    auto service = std::make_shared<widgets::AppIconService>(*channel);
    // The aliasing pointer shares ownership of the channel but points at the service. The service
    // itself is kept alive by the local variable, which is declared before the container and so
    // destroyed after it.
    ProviderContainer container{
        {appIconServiceProvider.overrideWithValue(std::shared_ptr<widgets::AppIconService>(channel, service.get()))}};
    const auto screen = container.listen(appIconControllerProvider, [](const auto&) {});
    const auto controller = container.read(appIconControllerProvider);

    // Unlike the missing-plugin case, this failure leaves select as well as being kept in the
    // state, so both places are checked.
    EXPECT_THROW(testing::wait(controller->select(KorvelAppIcon::dark)), std::runtime_error);
    EXPECT_FALSE(controller->state().isLoading());
    EXPECT_THROW(std::rethrow_exception(controller->state().error()), std::runtime_error);
}

TEST_F(AppIconControllerTest, ANewWatcherStartsAfresh)
{
    testing::wait(controller()->select(KorvelAppIcon::dark));
    // The error has to be present first, or the later checks for a clean state would prove
    // nothing.
    ASSERT_TRUE(controller()->state().hasError());
    screen.close();
    // Running the event loop lets work queued by the close finish before the next listen, so that
    // the new watcher does not meet the old error.
    QCoreApplication::processEvents();

    const auto again = container.listen(appIconControllerProvider, [](const auto&) {});
    EXPECT_FALSE(controller()->state().hasError());
    EXPECT_EQ(controller()->state().value(), std::nullopt);
}

}  // namespace
}  // namespace korvel
