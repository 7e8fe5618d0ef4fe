#include "features/settings/application/app_icon_controller.h"

#include "platform/method_channel.h"
#include "platform/platform_providers.h"
#include "state/notifier_provider.h"
#include "ui/korvel/widgets/app_icon_platform_channel.h"

namespace korvel {

using widgets::AppIconChangeResult;
using widgets::AppIconService;
using widgets::AppIconUnsupportedException;
using widgets::KorvelAppIcon;

AppIconController::AppIconController(Ref ref) : m_ref(std::move(ref))
{
    m_ref.onDispose([released = m_released] { *released = true; });
}

void AppIconController::setState(State state)
{
    m_state = std::move(state);
    emit changed();
}

QCoro::Task<> AppIconController::select(KorvelAppIcon icon)
{
    // The screen does not wait: stay alive until the change has settled.
    const std::shared_ptr<AppIconController> self = shared_from_this();
    setState(State::loading());
    std::exception_ptr unexpected;
    try {
        const std::shared_ptr<AppIconService> service = m_ref.read(appIconServiceProvider);
        auto reading = service->getCurrent();
        const KorvelAppIcon current = co_await std::move(reading);
        if (current == icon) {
            setState(State::data(AppIconChangeResult{icon}));
            co_return;
        }
        auto setting = service->set(icon);
        const AppIconChangeResult result = co_await std::move(setting);
        setState(State::data(result));
        if (!*m_released)
            m_ref.invalidate(currentAppIconProvider);
        co_return;
    } catch (const AppIconUnsupportedException&) {
        setState(State::error(std::current_exception()));
    } catch (const MissingPluginException&) {
        setState(State::error(std::current_exception()));
    } catch (...) {
        unexpected = std::current_exception();
        setState(State::error(unexpected));
    }
    if (unexpected)
        std::rethrow_exception(unexpected);
}

namespace {

// The service with the channel it talks over and the messenger under that.
struct AppIconBinding {
    explicit AppIconBinding(std::shared_ptr<engine::ChannelMessenger> messengerIn)
        : messenger(std::move(messengerIn)), channel(*messenger), service(channel)
    {
    }

    std::shared_ptr<engine::ChannelMessenger> messenger;
    ui::AppIconPlatformChannel channel;
    AppIconService service;
};

// The controller itself; its changes reach watchers through appIconControllerProvider.
const Provider<std::shared_ptr<AppIconController>> appIconControllerInstanceProvider{
    QStringLiteral("appIconControllerInstanceProvider"),
    [](Ref ref) { return std::make_shared<AppIconController>(ref); }, Lifetime::AutoDispose};

QCoro::Task<KorvelAppIcon> readCurrentIcon(Ref ref)
{
    const std::shared_ptr<AppIconService> service = ref.watch(appIconServiceProvider);
    auto reading = service->getCurrent();
    co_return co_await std::move(reading);
}

}  // namespace

const Provider<std::shared_ptr<AppIconService>> appIconServiceProvider{
    QStringLiteral("appIconServiceProvider"), [](Ref ref) {
        auto binding = std::make_shared<AppIconBinding>(ref.watch(channelMessengerProvider));
        return std::shared_ptr<AppIconService>(binding, &binding->service);
    }};

const AsyncProvider<KorvelAppIcon> currentAppIconProvider{QStringLiteral("currentAppIconProvider"), &readCurrentIcon};

const Provider<std::shared_ptr<AppIconController>> appIconControllerProvider{
    QStringLiteral("appIconControllerProvider"),
    [](Ref ref) { return watchNotifier(ref, appIconControllerInstanceProvider); }, Lifetime::AutoDispose};

}  // namespace korvel
