#pragma once

#include "features/vpn/data/dev_test_servers.h"
#include "features/vpn/data/mobile_vpn_client.h"
#include "models/vpn_models.h"
#include "share_link.h"
#include "state/async_value.h"

#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <optional>
#include <vector>

// The decisions of the VPN home screen that need no window: which subscription a service connects
// with, what a failed connect leads to, the egress place of a pick, and the texts of the timers,
// the usage bar and the diagnostics drawer, and the error line under the button.
namespace korvel {

struct EngineSnapshot;

// The lower-case words of at least three letters a to z; anything else splits words.
[[nodiscard]] QSet<QString> tokenize(const QString& text);

// The enabled subscription with an id that belongs to `service`: the not-expired ones first (the
// expired ones when there is nothing else), then the only one, or the one whose name shares most
// words with the plan; ties and no match fall back to the first candidate. None without candidates.
[[nodiscard]] std::optional<KorvelVpnSubscription>
pickSubscriptionForService(const std::vector<KorvelVpnSubscription>& subscriptions, const MobileService& service);

// What a failed typed-rail step of a service connect leads to.
enum class TypedRailOutcome {
    refused,   // the engine refused and has published its failure
    fallback,  // a transport failure or a 502/503 answer: the legacy service connect
    surface,   // anything else: the attempt ends with its own error
};
[[nodiscard]] TypedRailOutcome typedRailOutcome(const std::exception_ptr& error);

// The line under the main button: for a failure the user can remedy on this machine, what it is
// (in the app's language); otherwise the engine's error text, "" without one.
[[nodiscard]] QString homeErrorText(const EngineSnapshot& snapshot);

// The live graph's captions and figures as one line for screen readers, as the graph draws them:
// the newest sample of each direction in the scale's unit, or dashes and its "NO SIGNAL" while
// not connected.
[[nodiscard]] QString graphReadout(bool connected, const QList<qreal>& down, const QList<qreal>& up);

// What the home says to screen readers as the engine moves from `before` to `after`: a new error
// line, else the new state of the tunnel (connecting, connected, disconnected); "" when neither
// changed. Disconnecting says nothing of its own: the state it ends in follows.
[[nodiscard]] QString homeAnnouncement(const EngineSnapshot& before, const EngineSnapshot& after);

// Where the current pick leaves the tunnel.
struct VpnLocationView {
    std::optional<QString> city;
    // A two-letter code, or "—" for a service whose plan names no known country.
    std::optional<QString> countryCode;
    QString flag;
    bool resolved = false;

    bool operator==(const VpnLocationView&) const = default;
};

// The last part of a "|"-separated label that is not a protocol name, without a trailing "#<n>".
[[nodiscard]] QString bestCity(const QString& label);
// "US" for labels that name a known US city.
[[nodiscard]] std::optional<QString> ccFromLabel(const QString& label);
// The leading words of a plan name before a number.
[[nodiscard]] QString cityFromPlan(const QString& plan);
// "US", "DE", "JP" or "—".
[[nodiscard]] QString ccFromPlan(const QString& plan);
// The flag emoji of a two-letter code, else the globe.
[[nodiscard]] QString flagForCc(const std::optional<QString>& code);
// The first pick present wins: link node, test server, service.
[[nodiscard]] VpnLocationView resolveLocation(const std::optional<DevTestServer>& dev,
                                              const std::optional<MobileService>& service,
                                              const std::optional<vpn::VpnNode>& node);
// "<city or —>, <code>" as the egress row shows a resolved place.
[[nodiscard]] QString egressPlace(const VpnLocationView& location);

// Whole seconds as "HH:MM:SS", 0 below zero and 99:59:59 at most.
[[nodiscard]] QString elapsedClock(qint64 seconds);
// The hourly rekey countdown after `elapsedSeconds`, "MM:SS" from 60:00 down to 00:01.
[[nodiscard]] QString rekeyCountdown(qint64 elapsedSeconds);

// The drawer's display values at one tick: the fractional part of |sin(tick × 13.37 + k) × 10000|.
[[nodiscard]] double drawerNoise(int tick, int k);
[[nodiscard]] int drawerPing(int tick);
// The measured latency moved by one below to two above; none stays none.
[[nodiscard]] std::optional<int> drawerEgressLatency(int tick, std::optional<int> latencyMs);
[[nodiscard]] QString drawerJitter(int tick);

// The usage bar's contents from the usage provider's latest value.
struct UsageBarView {
    enum class Tint { muted, positive, accent, danger };

    QString left;
    QString right;
    double ratio = 0;
    // No fill without usage.
    std::optional<Tint> fill;
    Tint rightTint = Tint::muted;
    bool failed = false;
    // Only while throttling.
    QString throttled;

    bool operator==(const UsageBarView&) const = default;
};
[[nodiscard]] UsageBarView usageBarView(const AsyncValue<VpnUsage>& usage);

}  // namespace korvel
