#pragma once

#include "desktop/tun_privilege.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvel::vpn {

class KorvelVpnDesktop;
struct TrafficTotals;

// Where the bridge finds the core, writes its configuration and asks for privileges. The defaults
// are the real ones; tests point them at stand-ins.
struct DesktopVpnEnvironment {
    // The folder of the running program; the core is expected at its parent's "Resources/mihomo".
    QString programFolder;
    // The core's private work folder; empty means "korvel-mihomo" in the user's runtime directory.
    QString workFolder;
    std::function<std::shared_ptr<TunPrivilege>(const QString& executablePath)> privilegeFor =
        TunPrivilege::forCurrentPlatform;
    // Gives each core's control port; none draws a random free one.
    std::function<int()> controllerPort;
    Clock* clock = &Clock::system();
};

// The engine's only door to the desktop tunnel: one proxy core per connection.
class DesktopVpnBridge final : public QObject {
    Q_OBJECT

public:
    explicit DesktopVpnBridge(DesktopVpnEnvironment environment = {}, QObject* parent = nullptr);
    ~DesktopVpnBridge() override;
    Q_DISABLE_COPY_MOVE(DesktopVpnBridge)

    // Stops any earlier core and waits until every core stopped before has exited (it holds the
    // tunnel and the local ports the next one needs), parses `link`, writes the configuration with
    // a fresh secret, then connects a new controller. `onStates` gets that controller before it
    // starts, so the caller sees every state from the first connecting on. A connect overtaken by a
    // disconnect or another connect while the earlier core stops ends without starting anything.
    // Throws FormatException for a link that cannot be used (before any process starts),
    // FileException, ProcessException or StateException.
    [[nodiscard]] QCoro::Task<> connect(QString link, std::function<void(KorvelVpnDesktop&)> onStates);
    // Forgets the current controller at once and waits until its core is stopped.
    [[nodiscard]] QCoro::Task<> disconnect();
    // The current core's byte totals from its control plane; none without a connected core.
    [[nodiscard]] QCoro::Task<std::optional<TrafficTotals>> trafficTotals();

    [[nodiscard]] QString executablePath() const;
    [[nodiscard]] QString workFolder() const;
    [[nodiscard]] QString configPath() const;

Q_SIGNALS:
    // A core that was being stopped has exited.
    void coreStopped();

private:
    // Forgets the current controller at once and waits until its core is stopped.
    [[nodiscard]] QCoro::Task<> stopCurrent();
    // Completes once no earlier core is still stopping.
    [[nodiscard]] QCoro::Task<> earlierCoresStopped();

    DesktopVpnEnvironment m_environment;
    std::shared_ptr<KorvelVpnDesktop> m_current;
    // Counts connects and disconnects, so a connect can tell whether it was overtaken.
    quint64 m_requests = 0;
    // Controllers whose cores are still stopping.
    int m_stopping = 0;
};

}  // namespace korvel::vpn
