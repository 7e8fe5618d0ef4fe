/*
 * Checks how the engine loads, normalises and stores its settings, without connecting anything.
 * Engines are built on a chosen preferences store, changed through their setters, and often
 * rebuilt on the same store to imitate a restart. The start itself may write to the store, for the
 * kill-switch migration and the routing mode, so the helper lets those writes finish before a test
 * looks. Setters update memory and store together, skip unchanged values, and keep the new value
 * in memory even if storing it fails.
 */
#include "features/vpn/application/v2ray_engine.h"

#include "kit/app/failing_preferences_store.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using korvel::testing::MemoryPreferencesStore;
using korvel::testing::wait;

using testing::FailingPreferencesStore;

// Builds an engine on the given store; null stands for no store at all. Without the event
// processing here, a test could read the store before the start-up writes had reached it.
std::unique_ptr<V2rayEngine> engineOn(std::shared_ptr<PreferencesStore> prefs)
{
    V2rayEngine::Options options;
    options.preferences = std::move(prefs);
    auto engine = std::make_unique<V2rayEngine>(std::move(options));
    QCoreApplication::processEvents();  // lets the start-up writes finish
    return engine;
}

TEST(VpnEngineSettings, DefaultsWithoutAStore)
{
    const auto engine = engineOn(nullptr);
    EXPECT_TRUE(engine->killSwitch());
    EXPECT_EQ(engine->routingMode(), VpnRoutingMode::pac);
    EXPECT_FALSE(engine->ipv6());
    EXPECT_EQ(engine->dnsServers(), vpn::defaultVpnDnsServers());
    EXPECT_EQ(engine->dnsServersLabel(), vpn::defaultVpnDnsServers().join(", "));
    EXPECT_EQ(engine->smartRouteRulesLabel(), QStringLiteral("Bundled"));
    EXPECT_TRUE(engine->blockedDomains().isEmpty());
    EXPECT_EQ(engine->snapshot(), EngineSnapshot{});
}

TEST(VpnEngineSettings, PersistAndReload)
{
    auto prefs = std::make_shared<MemoryPreferencesStore>();
    {
        // The first engine is destroyed at the end of this block, so the reload below can draw on
        // nothing but the store.
        const auto engine = engineOn(prefs);
        wait(engine->setKillSwitch(false));
        wait(engine->setIpv6(true));
        wait(engine->setRoutingMode(VpnRoutingMode::fullGlobal));
        wait(engine->setDnsServers({" 9.9.9.9", "", "dns.example", "9.9.9.9", "2606:4700::1111"}));
        const auto result = wait(engine->setSmartRouteRules(QStringLiteral("  MATCH,DIRECT  \n")));
        EXPECT_TRUE(result.isValid());
    }
    const QVariantMap& stored = prefs->values();
    EXPECT_EQ(stored.value("korvel.vpn.kill_switch"), QVariant(false));
    // No setter was called for this flag; the engine's start wrote it.
    EXPECT_EQ(stored.value("korvel.vpn.kill_switch_default_on_migrated"), QVariant(true));
    EXPECT_EQ(stored.value("korvel.vpn.ipv6"), QVariant(true));
    EXPECT_EQ(stored.value("korvel.vpn.routing_mode"), QVariant(QStringLiteral("full_global")));
    // The older boolean key is written along with the routing mode, so full_global also stores
    // smart_route as false.
    EXPECT_EQ(stored.value("korvel.vpn.smart_route"), QVariant(false));
    EXPECT_EQ(stored.value("korvel.vpn.dns_servers"), QVariant(QStringList{"9.9.9.9", "2606:4700::1111"}));
    EXPECT_EQ(stored.value("korvel.vpn.smart_route_rules"), QVariant(QStringLiteral("MATCH,DIRECT")));

    const auto reloaded = engineOn(prefs);
    EXPECT_FALSE(reloaded->killSwitch());
    EXPECT_TRUE(reloaded->ipv6());
    EXPECT_EQ(reloaded->routingMode(), VpnRoutingMode::fullGlobal);
    EXPECT_EQ(reloaded->dnsServers(), (QStringList{"9.9.9.9", "2606:4700::1111"}));
    EXPECT_EQ(reloaded->smartRouteRules(), QStringLiteral("MATCH,DIRECT"));
    EXPECT_EQ(reloaded->smartRouteRulesLabel(), QStringLiteral("1 rules"));

    // A reset removes the key instead of storing an empty text, and the label goes back to the
    // bundled rules.
    wait(reloaded->resetSmartRouteRules());
    EXPECT_FALSE(prefs->values().contains("korvel.vpn.smart_route_rules"));
    EXPECT_EQ(reloaded->smartRouteRulesLabel(), QStringLiteral("Bundled"));
}

TEST(VpnEngineSettings, KillSwitchMigrationRunsOnce)
{
    // A stored "off" without the migration flag is switched on once and the flag is set. After
    // that the stored value counts.
    auto prefs = std::make_shared<MemoryPreferencesStore>(QVariantMap{{"korvel.vpn.kill_switch", false}});
    EXPECT_TRUE(engineOn(prefs)->killSwitch());
    EXPECT_EQ(prefs->values().value("korvel.vpn.kill_switch"), QVariant(true));
    EXPECT_EQ(prefs->values().value("korvel.vpn.kill_switch_default_on_migrated"), QVariant(true));

    // Each engineOn() call is a new start; the temporary engine is gone at the end of the
    // statement.
    wait(engineOn(prefs)->setKillSwitch(false));
    EXPECT_FALSE(engineOn(prefs)->killSwitch()) << "the second start keeps the user's choice";
    EXPECT_EQ(prefs->values().value("korvel.vpn.kill_switch"), QVariant(false));
}

TEST(VpnEngineSettings, RoutingModeFromStoredAndLegacyValues)
{
    // The older boolean is used when no mode is stored, and the mode derived from it is written
    // back. An unknown mode such as "fast" runs as pac but stays in the store unchanged.
    const struct {
        const char* name;
        QVariantMap stored;
        VpnRoutingMode mode;
        std::optional<QString> writtenMode;
    } cases[] = {
        {"legacy smart route on", {{"korvel.vpn.smart_route", true}}, VpnRoutingMode::smartGlobal, "smart_global"},
        {"legacy smart route off", {{"korvel.vpn.smart_route", false}}, VpnRoutingMode::fullGlobal, "full_global"},
        {"nothing stored", {}, VpnRoutingMode::pac, "pac"},
        {"unknown stored mode", {{"korvel.vpn.routing_mode", "fast"}}, VpnRoutingMode::pac, "fast"},
        {"stored mode wins over legacy",
         {{"korvel.vpn.routing_mode", "smart_global"}, {"korvel.vpn.smart_route", false}},
         VpnRoutingMode::smartGlobal,
         "smart_global"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = std::make_shared<MemoryPreferencesStore>(c.stored);
        EXPECT_EQ(engineOn(prefs)->routingMode(), c.mode);
        EXPECT_EQ(prefs->getString("korvel.vpn.routing_mode"), c.writtenMode);
    }
}

TEST(VpnEngineSettings, LoadsBlockedDomainsNormalisedAndRulesTrimmed)
{
    // The first two domains become one once trimmed, lower-cased and freed of the trailing dot;
    // the IP address and the name with an underscore are refused. Blank rules count as none, and a
    // DNS list without any address falls back to the defaults.
    auto prefs = std::make_shared<MemoryPreferencesStore>(QVariantMap{
        {"korvel.vpn.blocked_domains.v1",
         QStringList{" Ads.Example.com.", "ads.example.com", "10.0.0.1", "bad_label.com"}},
        {"korvel.vpn.smart_route_rules", "   "},
        {"korvel.vpn.dns_servers", QStringList{"resolver.example"}},
    });
    const auto engine = engineOn(prefs);
    EXPECT_EQ(engine->blockedDomains(), QSet<QString>{"ads.example.com"});
    EXPECT_FALSE(engine->smartRouteRules());
    EXPECT_EQ(engine->dnsServers(), vpn::defaultVpnDnsServers());
}

TEST(VpnEngineSettings, UnchangedValuesWriteNothingAndNotifyNobody)
{
    auto prefs = std::make_shared<MemoryPreferencesStore>();
    const auto engine = engineOn(prefs);
    wait(engine->setDnsServers({"9.9.9.9"}));
    wait(engine->setSmartRouteRules(QStringLiteral("MATCH,DIRECT")));
    // Taken after the set-up writes, and the counter is connected after them too, so both cover
    // just the calls that follow.
    const QVariantMap before = prefs->values();
    int notifications = 0;
    QObject::connect(engine.get(), &V2rayEngine::changed, [&] { ++notifications; });

    // Normalisation comes before the comparison: trimmed and without its duplicate, this list
    // equals the one already set.
    wait(engine->setDnsServers({" 9.9.9.9 ", "9.9.9.9"}));
    wait(engine->setKillSwitch(true));
    wait(engine->setRoutingMode(VpnRoutingMode::pac));
    const auto same = wait(engine->setSmartRouteRules(QStringLiteral("\n MATCH,DIRECT \n")));
    EXPECT_TRUE(same.isValid());
    // Two errors come from one line: the line itself is refused, and then no rule is left. The
    // earlier valid rules stay in force.
    const auto invalid = wait(engine->setSmartRouteRules(QStringLiteral("GEOIP,CN,DIRECT")));
    EXPECT_EQ(invalid.errors,
              (QStringList{"Line 1: GEOIP is not supported by the current iOS Mihomo builder.",
                           "Add at least one routing rule."}));
    EXPECT_EQ(engine->smartRouteRules(), QStringLiteral("MATCH,DIRECT"));
    EXPECT_EQ(engine->smartRouteRulesLabel(), QStringLiteral("1 rules"));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(prefs->values(), before);
}

// The setters must finish without throwing when the store refuses the write, and so must the
// reset.
TEST(VpnEngineSettings, FailedWriteKeepsTheNewValue)
{
    const auto engine = engineOn(std::make_shared<FailingPreferencesStore>());
    wait(engine->setIpv6(true));
    wait(engine->setRoutingMode(VpnRoutingMode::smartGlobal));
    wait(engine->resetSmartRouteRules());
    EXPECT_TRUE(engine->ipv6());
    EXPECT_EQ(engine->routingMode(), VpnRoutingMode::smartGlobal);
}

}  // namespace
}  // namespace korvel
