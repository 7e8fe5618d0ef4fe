/*
 * Works out what the VPN home screen chooses and says, as functions that take their inputs as
 * arguments and keep no state between calls. One group serves a connect: it picks a subscription
 * by matching words and sorts a failure into refusal, fallback or error. Another turns engine
 * snapshots into the error line and the spoken announcements. The rest resolves a pick to a city,
 * code and flag, and formats timers, drawer figures and the usage bar.
 */
#include "features/vpn/presentation/vpn_home_rules.h"

#include "features/vpn/application/engine_snapshot.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "ui/korvel/formatters/amount_labels.h"
#include "ui/korvel/widgets/network_graph.h"
#include "vpn_logging.h"

#include "errors.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace korvel {

namespace {

// 99:59:59 in seconds: 99 × 3600 + 59 × 60 + 59. One second more would need a third hour digit.
constexpr qint64 kMaxClockSeconds = 359999;

QString twoDigits(qint64 value)
{
    // The width is a minimum: 5 gives "05", while 100 would stay "100".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

bool isProtocolPart(const QString& part)
{
    // A plus sign marks a part as a protocol combination, whatever its words are.
    if (part.contains(QLatin1Char('+')))
        return true;
    const QString lower = part.toLower();
    for (const char* name : {"vmess", "vless", "trojan", "shadowsocks", "reality"}) {
        const QString word = QString::fromLatin1(name);
        // The name must stand alone or be followed by a space, so "VLESS Reality" counts as a
        // protocol but a longer word that merely begins with "vless" does not.
        if (lower == word || lower.startsWith(word + QLatin1Char(' ')))
            return true;
    }
    return false;
}

}  // namespace

QSet<QString> tokenize(const QString& text)
{
    // Lower-casing comes first because the pattern knows a to z alone. "Germany 100GB VPN" gives
    // "germany" and "vpn"; "gb" is too short to be kept.
    static const QRegularExpression separators(QStringLiteral("[^a-z]+"));
    QSet<QString> words;
    for (const QString& piece : text.toLower().split(separators, Qt::SkipEmptyParts)) {
        if (piece.size() >= 3)
            words.insert(piece);
    }
    return words;
}

std::optional<KorvelVpnSubscription> pickSubscriptionForService(const std::vector<KorvelVpnSubscription>& subscriptions,
                                                                const MobileService& service)
{
    std::vector<KorvelVpnSubscription> candidates;
    for (const auto& subscription : subscriptions) {
        // An empty id is ruled out here because the connect flow uses the chosen subId to ask for
        // the configuration.
        if (subscription.enabled && !subscription.subId.isEmpty())
            candidates.push_back(subscription);
    }
    if (candidates.empty())
        return std::nullopt;
    std::vector<KorvelVpnSubscription> current;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(current),
                 [](const KorvelVpnSubscription& s) { return !s.expired; });
    // With nothing unexpired, candidates stays as it is and the expired ones compete; otherwise
    // they are dropped before any names are compared.
    if (current.empty()) {
        qCInfo(vpn::lcVpn).noquote()
            << QStringLiteral("[vpn] subId correlation: only grace-period subscriptions (expired==true) available — "
                              "picking from %1 expired-but-enabled candidates. User is inside the BFF grace window.")
                   .arg(candidates.size());
    } else {
        candidates = std::move(current);
    }
    if (candidates.size() == 1)
        return candidates.front();

    const QSet<QString> planWords = tokenize(service.name);
    int best = -1;
    int ties = 0;
    // Points into candidates, so the vector must not change from here until the return.
    const KorvelVpnSubscription* pick = &candidates.front();
    for (const auto& candidate : candidates) {
        const QSet<QString> words = tokenize(candidate.name.value_or(QString()));
        // Without this, an unnamed candidate would score 0 and raise best from -1. Skipping it
        // leaves the final choice to named candidates or the fallback.
        if (words.isEmpty())
            continue;
        // intersect changes the set it is called on, hence the copy. For plan "Germany Premium",
        // the name "Germany Basic" scores 1 and "Premium Germany" scores 2, so the second wins
        // alone.
        const int score = int(QSet<QString>(words).intersect(planWords).size());
        if (score > best) {
            pick = &candidate;
            best = score;
            // A higher score starts the count again, so ties covers the current best score only.
            // Scores of 0 are not counted as ties.
            ties = 1;
        } else if (score == best && score > 0) {
            ++ties;
        }
    }
    if (best > 0 && ties == 1)
        return *pick;
    if (best > 0) {
        qCInfo(vpn::lcVpn).noquote()
            << QStringLiteral(
                   "[vpn] subId correlation: %1 subscriptions tied at score %2 for plan \"%3\" — falling back "
                   "to first enabled to avoid a non-deterministic pick.")
                   .arg(ties)
                   .arg(best)
                   .arg(service.name);
    } else {
        qCInfo(vpn::lcVpn).noquote()
            << QStringLiteral("[vpn] subId correlation: no name<>plan token match across %1 enabled subscriptions for "
                              "plan \"%2\" — falling back to first enabled.")
                   .arg(candidates.size())
                   .arg(service.name);
    }
    // Both fallbacks end here. The first candidate in the order of the given list is taken, so the
    // same list gives the same answer.
    return candidates.front();
}

TypedRailOutcome typedRailOutcome(const std::exception_ptr& error)
{
    // Rethrowing lets the catch clauses sort the error by its type. The pointer must not be null,
    // which std::rethrow_exception does not allow; connectTyped meets this by passing
    // std::current_exception() from inside a handler.
    try {
        std::rethrow_exception(error);
    } catch (const EngineRefusedException&) {
        return TypedRailOutcome::refused;
    } catch (const KorvelTransportException&) {
        return TypedRailOutcome::fallback;
    } catch (const KorvelApiException& e) {
        const int status = e.problem().status;
        return status == 502 || status == 503 ? TypedRailOutcome::fallback : TypedRailOutcome::surface;
    } catch (...) {
        return TypedRailOutcome::surface;
    }
}

QString homeErrorText(const EngineSnapshot& snapshot)
{
    // A setup problem outranks the engine's own error text, which is shown when there is none.
    if (!snapshot.setupProblem)
        return snapshot.error.value_or(QString());
    const auto& texts = l10n::tr().vpn.home.setup;
    const QString& path = snapshot.setupProblem->path;
    switch (snapshot.setupProblem->kind) {
    case vpn::SetupProblem::Kind::coreMissing:
        return texts.coreMissing(path);
    case vpn::SetupProblem::Kind::promptRefused:
        return texts.promptRefused();
    case vpn::SetupProblem::Kind::noPromptAgent:
        return texts.noPromptAgent();
    case vpn::SetupProblem::Kind::notOwnedByRoot:
        return texts.notOwnedByRoot(path);
    case vpn::SetupProblem::Kind::writableByGroup:
        return texts.writableByGroup(path);
    case vpn::SetupProblem::Kind::writableByOthers:
        return texts.writableByOthers(path);
    case vpn::SetupProblem::Kind::notRegularFile:
        return texts.notRegularFile(path);
    case vpn::SetupProblem::Kind::setIdFile:
        return texts.setIdFile(path);
    case vpn::SetupProblem::Kind::notTheCore:
        return texts.notTheCore(path);
    case vpn::SetupProblem::Kind::changedAfterCheck:
        return texts.changedAfterCheck(path);
    }
    return snapshot.error.value_or(QString());
}

namespace {

enum class TunnelPhase { off, connecting, on, leaving };

TunnelPhase tunnelPhase(EngineStage stage)
{
    // The stages collapse into what a listener would notice. Moving from initializing to
    // connecting stays in one phase, while a connected tunnel that goes to reasserting counts as
    // connecting again. A failed engine is as good as off.
    switch (stage) {
    case EngineStage::initializing:
    case EngineStage::connecting:
    case EngineStage::reasserting:
        return TunnelPhase::connecting;
    case EngineStage::connected:
        return TunnelPhase::on;
    case EngineStage::disconnecting:
        return TunnelPhase::leaving;
    case EngineStage::idle:
    case EngineStage::failed:
        break;
    }
    return TunnelPhase::off;
}

}  // namespace

QString graphReadout(bool connected, const QList<qreal>& down, const QList<qreal>& up)
{
    if (!connected)
        return QStringLiteral("DOWNLINK \u2014, UPLINK \u2014, NO SIGNAL");
    // Both directions share one unit, chosen from the two sample lists together, so the figures
    // can be compared directly.
    const ui::ThroughputUnit unit = ui::graphScale(down, up).unit;
    const auto figure = [&](const QList<qreal>& samples) {
        // last() needs a non-empty list, so a direction without samples reads as 0.
        return ui::formatThroughput(samples.isEmpty() ? 0 : samples.last(), unit) + u' '
            + QString::fromLatin1(unit.name);
    };
    return QStringLiteral("DOWNLINK %1, UPLINK %2").arg(figure(down), figure(up));
}

QString homeAnnouncement(const EngineSnapshot& before, const EngineSnapshot& after)
{
    // The error is compared as shown text and comes before the phase: when both change in one
    // step, only the error is spoken. An error that merely disappears falls through to the phase
    // check.
    const QString error = homeErrorText(after);
    if (!error.isEmpty() && error != homeErrorText(before))
        return error;
    const TunnelPhase phase = tunnelPhase(after.stage);
    if (phase == tunnelPhase(before.stage))
        return {};
    const auto& texts = l10n::tr().vpn.home;
    switch (phase) {
    case TunnelPhase::connecting:
        return texts.saidConnecting();
    case TunnelPhase::on:
        return texts.saidConnected();
    case TunnelPhase::off:
        return texts.saidDisconnected();
    // Silent here, but still a phase of its own: going on from disconnecting to idle is a change
    // to off and says "disconnected" then.
    case TunnelPhase::leaving:
        break;
    }
    return {};
}

QString bestCity(const QString& label)
{
    QStringList parts;
    for (const QString& part : label.split(QLatin1Char('|')))
        parts.append(part.trimmed());
    QStringList kept;
    std::copy_if(parts.begin(), parts.end(), std::back_inserter(kept),
                 [](const QString& part) { return !isProtocolPart(part); });
    // split returns at least one part even for an empty label, so last() is valid. When every part
    // is a protocol, the last of them serves. "VLESS | Germany | Berlin #3" ends as "Berlin".
    QString city = kept.isEmpty() ? parts.last() : kept.last();
    static const QRegularExpression number(QStringLiteral("\\s*#\\d+$"));
    city.remove(number);
    return city.trimmed();
}

std::optional<QString> ccFromLabel(const QString& label)
{
    for (const char* city : {"California", "Los Angeles", "San Jose", "San Francisco"}) {
        // The match is case-sensitive and may sit anywhere in the label.
        if (label.contains(QString::fromLatin1(city)))
            return QStringLiteral("US");
    }
    return std::nullopt;
}

QString cityFromPlan(const QString& plan)
{
    // The lazy group stops at the first number or at the end: "United States 100 GB" gives "United
    // States". A plan that does not fit, such as "Germany-1", is returned whole.
    static const QRegularExpression leading(QStringLiteral("^([A-Za-z][A-Za-z\\s]+?)(\\s+\\d|\\s*$)"));
    const auto match = leading.match(plan);
    return match.hasMatch() ? match.captured(1).trimmed() : plan;
}

QString ccFromPlan(const QString& plan)
{
    const QString lower = plan.toLower();
    if (lower.contains(QStringLiteral("united states")))
        return QStringLiteral("US");
    if (lower.contains(QStringLiteral("germany")))
        return QStringLiteral("DE");
    if (lower.contains(QStringLiteral("japan")))
        return QStringLiteral("JP");
    return QStringLiteral("—");
}

QString flagForCc(const std::optional<QString>& code)
{
    // The dash that ccFromPlan gives for an unknown country is one character long, so it ends in
    // the globe here.
    if (!code || code->size() != 2)
        return QStringLiteral("🌐");
    QString flag;
    for (const QChar c : code->toUpper()) {
        // The offset moves A to Z onto the regional indicator symbols: "U" is 85, and 85 + 127397
        // = 127482, which is U+1F1FA. Two of them in a row are drawn as a flag. They lie beyond 16
        // bits, hence the UCS-4 conversion.
        const char32_t symbol = char32_t(c.unicode()) + 127397;
        flag += QString::fromUcs4(&symbol, 1);
    }
    return flag;
}

VpnLocationView resolveLocation(const std::optional<DevTestServer>& dev, const std::optional<MobileService>& service,
                                const std::optional<vpn::VpnNode>& node)
{
    const auto fromLabel = [](const QString& label) {
        const auto code = ccFromLabel(label);
        return VpnLocationView{bestCity(label), code, flagForCc(code), true};
    };
    // This order of node, test server and service is also the one VpnConnectFlow::toggle connects
    // by. Changing one without the other would show a place that is not the one connected to.
    if (node)
        return fromLabel(node->name());
    if (dev)
        return fromLabel(dev->name);
    if (service) {
        const QString code = ccFromPlan(service->name);
        return VpnLocationView{cityFromPlan(service->name), code, flagForCc(code), true};
    }
    return VpnLocationView{std::nullopt, std::nullopt, QStringLiteral("—"), false};
}

QString egressPlace(const VpnLocationView& location)
{
    QString place = location.city.value_or(QStringLiteral("—"));
    if (location.countryCode)
        place += QStringLiteral(", ") + *location.countryCode;
    return place;
}

QString elapsedClock(qint64 seconds)
{
    const qint64 s = std::clamp<qint64>(seconds, 0, kMaxClockSeconds);
    // 3725 seconds give 1 hour, 2 minutes and 5 seconds: "01:02:05".
    return twoDigits(s / 3600) + QLatin1Char(':') + twoDigits(s % 3600 / 60) + QLatin1Char(':') + twoDigits(s % 60);
}

QString rekeyCountdown(qint64 elapsedSeconds)
{
    // The remainder of a negative number is negative in C++, so adding 3600 and reducing again
    // brings it into 0 to 3599. An elapsed time of -5 becomes 3595 and leaves "00:05"; 0 and 3600
    // both leave "60:00".
    const qint64 into = ((elapsedSeconds % 3600) + 3600) % 3600;
    const qint64 left = 3600 - into;
    return twoDigits(left / 60) + QLatin1Char(':') + twoDigits(left % 60);
}

double drawerNoise(int tick, int k)
{
    const double raw = std::abs(std::sin(tick * 13.37 + k) * 10000);
    // The result is at least 0 and below 1, and repeats for the same tick and k. Each drawer value
    // passes its own k so that they do not move in step.
    return raw - std::floor(raw);
}

int drawerPing(int tick)
{
    // Gives 6 to 10.
    return int(std::lround(6 + drawerNoise(tick, 1) * 4));
}

std::optional<int> drawerEgressLatency(int tick, std::optional<int> latencyMs)
{
    if (!latencyMs)
        return std::nullopt;
    // The shift before rounding runs from -1 to just under 2, so a measured 40 shows as 39 to 42.
    return *latencyMs + int(std::lround(drawerNoise(tick, 2) * 3 - 1));
}

QString drawerJitter(int tick)
{
    // Runs from "0.4" to "1.6", with one decimal.
    return QString::number(drawerNoise(tick, 3) * 1.2 + 0.4, 'f', 1);
}

UsageBarView usageBarView(const AsyncValue<VpnUsage>& usage)
{
    const auto& texts = l10n::tr().vpn.home;
    UsageBarView view;
    // A failed reload shows the failure, not the last figures (they may be another account's).
    const VpnUsage* latest = usage.latestData();
    if (!latest) {
        // A reload in progress shows the ellipsis even if an error is still held; the failure text
        // waits until loading has ended.
        view.failed = !usage.isLoading() && usage.hasError();
        view.left = texts.usageThisMonth()
            + (view.failed ? QStringLiteral(" · ") + texts.usageUnavailable() : QStringLiteral(" · …"));
        view.right = QStringLiteral("—");
        return view;
    }
    const VpnUsage& u = *latest;
    // Each amount reads left to right with its unit beside it in a right-to-left sentence too.
    view.left = texts.usageThisMonth() + QStringLiteral(" · ")
        + l10n::isolatedLeftToRight(ui::byteCountLabel(u.bytesUsed)) + QStringLiteral(" / ")
        + l10n::isolatedLeftToRight(ui::byteCountLabel(u.bytesThrottleAt));
    view.ratio = u.progressRatio();
    // A ratio of 0.426 reads "43%".
    view.right = QString::number(std::lround(view.ratio * 100)) + QLatin1Char('%');
    const bool belowWarning = u.bytesUsed < u.bytesWarningAt;
    // Throttling outranks the warning level. Usage exactly at bytesWarningAt is no longer below it
    // and takes the accent tint.
    view.fill = u.throttleActive ? UsageBarView::Tint::danger
        : belowWarning           ? UsageBarView::Tint::positive
                                 : UsageBarView::Tint::accent;
    // fill was set just above, so it can be dereferenced. The percentage stays muted while the bar
    // is positive and otherwise takes the bar's tint.
    view.rightTint = !u.throttleActive && belowWarning ? UsageBarView::Tint::muted : *view.fill;
    if (u.throttleActive)
        view.throttled = texts.usageThrottled(int(u.throttleDownMbps), int(u.throttleUpMbps));
    return view;
}

}  // namespace korvel
