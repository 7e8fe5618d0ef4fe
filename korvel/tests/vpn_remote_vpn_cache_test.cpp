/*
 * Exercises the per-user cache of remote VPN data, from parsing a stored document to updating it
 * in the keychain. The parser is fed whole documents directly, while the store is driven through
 * an in-memory keychain that the tests also read and write behind its back. Each user has one JSON
 * document, so replacing one part is a read, a change and a write of the whole. The later tests
 * check what follows from that: the other parts survive, overlapping replacements do not lose each
 * other's changes, and a failed read stops the write.
 */
#include "features/vpn/data/remote_vpn_cache_store.h"

#include "util/json.h"

#include "vpn_account_backend.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// The key ends in the user id, so this is the entry the store uses for "u1". Tests use it to plant
// or inspect a document without going through the store.
const QString kUserKey = QStringLiteral("korvel.vpn.remote_cache.v1.u1");
// A complete sublink entry. It is spliced as text into larger documents, so it must remain a valid
// JSON object by itself.
const char kSublink[] = R"({"service_id":3,"source_url":"u","sublink_body":"b","fetched_at":"2026-03-01T10:00:00Z"})";

// Parses the complete template and then changes two fields, so every sublink made here has the
// same source URL and fetch time and differs only in id and body.
MobileSublink sublinkFor(qint64 serviceId, const char* body)
{
    MobileSublink sublink = MobileSublink::fromJson(Json::parse(kSublink));
    sublink.serviceId = serviceId;
    sublink.sublinkBody = QString::fromLatin1(body);
    return sublink;
}

TEST(RemoteVpnCacheTest, TheReaderIsTolerant)
{
    // Damage is dropped piece by piece rather than failing the document. In the first case the 5
    // among the subscriptions is skipped, leaving 2. In the last, "a" goes for its empty subId and
    // "b" for not being an object, while "c" stays without any uris. Sublink "abc" goes because
    // its key is not a number, and "4" because its value is not an object.
    const struct {
        const char* name;
        std::string document;
        std::size_t subscriptions;
        std::vector<QString> configIds;
        std::vector<qint64> sublinkIds;
        bool epoch;
    } cases[] = {
        {"all well",
         std::string(
             R"({"subscriptions":[{"subId":"s1"},5,{"subId":"s2"}],"configs":{"s1":{"subId":"s1","uris":["x"]}},)")
             + R"("sublinks":{"3":)" + kSublink + R"(},"updatedAt":"2026-03-01T10:00:00Z"})",
         2,
         {"s1"},
         {3},
         false},
        {"wrong collection types",
         R"({"subscriptions":{},"configs":[],"sublinks":"x","updatedAt":5})",
         0,
         {},
         {},
         true},
        {"entries that do not qualify",
         std::string(R"({"configs":{"a":{"subId":""},"b":7,"c":{"subId":"c"}},)") + R"("sublinks":{"abc":)" + kSublink
             + R"(,"4":"x"},"updatedAt":"later"})",
         0,
         {"c"},
         {},
         true},
    };
    for (const auto& c : cases) {
        const auto snapshot = CachedRemoteVpnSnapshot::fromJson(Json::parse(c.document));
        EXPECT_EQ(snapshot.subscriptions.size(), c.subscriptions) << c.name;
        // Ids are collected in the snapshot's own order, so the comparison checks order as well as
        // content.
        std::vector<QString> configIds;
        for (const auto& entry : snapshot.configs)
            configIds.push_back(entry.first);
        EXPECT_EQ(configIds, c.configIds) << c.name;
        std::vector<qint64> sublinkIds;
        for (const auto& entry : snapshot.sublinks)
            sublinkIds.push_back(entry.first);
        EXPECT_EQ(sublinkIds, c.sublinkIds) << c.name;
        // A time that cannot be read, such as 5 or "later", becomes the epoch instead of an error.
        EXPECT_EQ(snapshot.updatedAt == json::epoch(), c.epoch) << c.name;
    }
}

TEST(RemoteVpnCacheTest, AnUnreadableDocumentLoadsAsNoneAndStaysUntouched)
{
    auto keychain = std::make_shared<testing::MemorySecureStore>();
    SecureRemoteVpnCacheStore cache(keychain);
    // Entry 3 is an object but has no source URL, body or fetch time. Unlike the non-object
    // entries the tolerant reader skips, this makes the whole document load as none.
    const QString broken = R"({"sublinks":{"3":{"service_id":3}}})";
    testing::wait(keychain->write(kUserKey, broken));
    EXPECT_EQ(testing::wait(cache.load(QStringLiteral("u1"))).has_value(), false);
    // Loading must not delete or rewrite what it could not read, so the text is compared exactly.
    EXPECT_EQ(keychain->entries().value(kUserKey), broken);
}

TEST(RemoteVpnCacheTest, ReplacingKeepsTheOtherPartsOfTheDocument)
{
    auto keychain = std::make_shared<testing::MemorySecureStore>();
    testing::FakeClock clock;
    SecureRemoteVpnCacheStore cache(keychain, clock);
    // Nothing is stored yet, so this replacement has to start from an empty document and create
    // the entry.
    testing::wait(cache.replaceSublink(sublinkFor(3, "first"), QStringLiteral("u1")));
    const auto fresh = testing::wait(cache.load(QStringLiteral("u1")));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->subscriptions.empty());
    EXPECT_TRUE(fresh->configs.empty());
    ASSERT_EQ(fresh->sublinks.size(), 1u);

    // A configuration that an earlier version stored survives both kinds of replacement.
    Json document = Json::parse(keychain->entries().value(kUserKey).toStdString());
    // Neither replacement method used here writes configurations, so one is put into the stored
    // document by hand.
    document["configs"] = Json::parse(R"({"s1":{"subId":"s1","enabled":true,"uris":["vless://x@h:1"],"count":1}})");
    testing::wait(keychain->write(kUserKey, QString::fromStdString(document.dump())));
    KorvelVpnSubscription subscription;
    subscription.subId = QStringLiteral("s1");
    subscription.locations = {QStringLiteral("JP")};
    testing::wait(cache.replaceSubscriptions({subscription}, QStringLiteral("u1")));
    // Service 3 already has the body "first". Replacing it must overwrite that entry, and adding
    // service 9 must leave it alone, which gives two sublinks and not three.
    testing::wait(cache.replaceSublink(sublinkFor(3, "second"), QStringLiteral("u1")));
    testing::wait(cache.replaceSublink(sublinkFor(9, "other"), QStringLiteral("u1")));

    const auto loaded = testing::wait(cache.load(QStringLiteral("u1")));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->subscriptions.size(), 1u);
    EXPECT_EQ(loaded->subscriptions[0].locations, QStringList{QStringLiteral("JP")});
    ASSERT_EQ(loaded->configs.size(), 1u);
    EXPECT_EQ(loaded->configs[0].second.uris, QStringList{QStringLiteral("vless://x@h:1")});
    ASSERT_EQ(loaded->sublinks.size(), 2u);
    EXPECT_EQ(loaded->sublink(3)->sublinkBody, "second");
    EXPECT_EQ(loaded->sublink(9)->sublinkBody, "other");
    // The fake clock is never advanced, so the stamp must equal its current time exactly. A stamp
    // taken from the system clock would show up here.
    EXPECT_EQ(loaded->updatedAt, clock.currentDateTime());
    // Another user's id leads to another key, so nothing stored for "u1" may appear.
    EXPECT_EQ(testing::wait(cache.load(QStringLiteral("u2"))).has_value(), false);
}

TEST(RemoteVpnCacheTest, InterleavedReplacementsKeepBothUpdates)
{
    // This keychain gives up control during its operations, which lets the three replacements
    // below overlap. With a store that finished each call at once, the test would prove nothing.
    auto keychain = std::make_shared<testing::YieldingSecureStore>();
    SecureRemoteVpnCacheStore cache(keychain);
    KorvelVpnSubscription subscription;
    subscription.subId = QStringLiteral("s1");

    // Both start before either has written: each must see the other's result.
    auto first = cache.replaceSubscriptions({subscription}, QStringLiteral("u1"));
    // If the replacements all read the empty document before any wrote, the last write would win
    // and leave only sublink 4. One subscription and two sublinks at the end show that they ran
    // one after another.
    auto second = cache.replaceSublink(sublinkFor(3, "b"), QStringLiteral("u1"));
    auto third = cache.replaceSublink(sublinkFor(4, "c"), QStringLiteral("u1"));
    testing::wait(std::move(first));
    testing::wait(std::move(second));
    testing::wait(std::move(third));

    const auto loaded = testing::wait(cache.load(QStringLiteral("u1")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->subscriptions.size(), 1u);
    EXPECT_EQ(loaded->sublinks.size(), 2u);
}

// A keychain whose reads fail while writes still work, as a locked item can.
class UnreadableSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString&) override
    {
        // The co_return below is never reached, but it makes this function a coroutine. The
        // exception therefore travels in the task and appears where the task is awaited, not at
        // the call itself.
        throw PlatformException(QStringLiteral("locked"), QStringLiteral("item locked"));
        co_return std::nullopt;
    }
    QCoro::Task<> write(const QString& key, const QString& value) override { return entries.write(key, value); }
    QCoro::Task<> remove(const QString& key) override { return entries.remove(key); }

    // Public so that a test can plant and inspect values directly, past the failing read.
    testing::MemorySecureStore entries;
};

TEST(RemoteVpnCacheTest, AKeychainThatCannotBeReadIsNeverOverwritten)
{
    auto keychain = std::make_shared<UnreadableSecureStore>();
    testing::wait(
        keychain->entries.write(kUserKey, QStringLiteral(R"({"sublinks":{"3":)") + QLatin1String(kSublink) + "}}"));
    SecureRemoteVpnCacheStore cache(keychain);
    // Replacing needs the old document first. Treating the failed read as "nothing stored" would
    // write a document without sublink 3, so the error has to reach the caller.
    EXPECT_THROW(testing::wait(cache.replaceSubscriptions({}, QStringLiteral("u1"))), PlatformException);
    // Loading, in contrast, turns the same failure into none, because a cache that cannot be read
    // is treated as a missing one.
    EXPECT_EQ(testing::wait(cache.load(QStringLiteral("u1"))).has_value(), false);
    // The planted sublink must still be there after both the failed replacement and the failed
    // load.
    EXPECT_TRUE(keychain->entries.entries().value(kUserKey).contains(QStringLiteral("sublink_body")));
}

}  // namespace
}  // namespace korvel
