#pragma once

#include "app_icon_service.h"
#include "state/async_value.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace korvel {

// The outcome of the last icon change the user asked for, between the appearance screen and the
// alternate-icon service: none at first, loading while a change runs, then the icon set or the
// failure.
//
// Every failure of a change ends in the error state, so the screen, which does not wait for
// select(), never stays disabled. The desktop has no native side for alternate icons: the
// missing-plug-in failure becomes the error state like the service's own AppIconUnsupportedException
// and goes no further. Any other failure also reaches the caller (the uncaught-error path).
class AppIconController final : public QObject, public std::enable_shared_from_this<AppIconController> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppIconController)

public:
    using State = AsyncValue<std::optional<widgets::AppIconChangeResult>>;

    explicit AppIconController(Ref ref);

    [[nodiscard]] const State& state() const { return m_state; }

    // Asks for `icon`; asking for the current icon changes nothing on the platform. After a change
    // currentAppIconProvider reads the platform again.
    QCoro::Task<> select(widgets::KorvelAppIcon icon);

signals:
    void changed();

private:
    void setState(State state);

    Ref m_ref;
    State m_state = State::data(std::nullopt);
    // Set when the provider lets the controller go; its Ref can no longer reach the container.
    std::shared_ptr<bool> m_released = std::make_shared<bool>(false);
};

// The one alternate-icon service of the process, over the app's method channel.
extern const Provider<std::shared_ptr<widgets::AppIconService>> appIconServiceProvider;
// The platform's current icon; kept until invalidated.
extern const AsyncProvider<widgets::KorvelAppIcon> currentAppIconProvider;
// Released when nothing watches it; the next watcher starts at none.
extern const Provider<std::shared_ptr<AppIconController>> appIconControllerProvider;

}  // namespace korvel
