#include "api/service_client_providers.h"
#include "features/vault/application/vault_providers.h"

#include "signed_in_app.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvel {
namespace {

Json entryOf(std::initializer_list<std::pair<const char*, const char*>> members)
{
    Json entry = Json::object();
    for (const auto& [key, value] : members)
        entry[key] = value;
    return entry;
}

class VaultRepositoryTest : public ::testing::Test {
protected:
    // One stored item as the back end returns it, sealed for `userId`.
    [[nodiscard]] Json item(qint64 id, const Json& entry, const QString& userId = QStringLiteral("u1")) const
    {
        const SealedEntry sealed = crypto->encryptEntry(userId, entry);
        return Json{{"id", id},
                    {"kind", "login"},
                    {"ciphertext", sealed.ciphertext.toStdString()},
                    {"iv", sealed.iv.toStdString()},
                    {"created_at", "2026-01-01T00:00:00Z"}};
    }

    void serveItems(const Json& items)
    {
        app.backend.server.on("GET", "/api/me/vault/items",
                              testing::ScriptedReply::json(200, Json{{"ok", true}, {"data", items}}.dump()));
    }

    [[nodiscard]] VaultListing listing()
    {
        container.invalidate(vaultItemsProvider);
        return testing::wait(container.future(vaultItemsProvider));
    }

    testing::SignedInApp app;
    std::shared_ptr<const VaultCrypto> crypto = std::make_shared<const VaultCrypto>();
    ProviderContainer container{app.overrides({
        vaultClientProvider.overrideWithValue(
            std::make_shared<VaultClient>(app.baseUrl(), app.http, app.backend.clock)),
        vaultCryptoProvider.overrideWithValue(crypto),
    })};
};

TEST_F(VaultRepositoryTest, SignedOutTheListIsEmptyWithoutARequestAndTheSourcesFail)
{
    EXPECT_TRUE(testing::wait(container.future(vaultItemsProvider)).entries.isEmpty());
    const std::shared_ptr<VaultRepository> repository = container.read(vaultRepositoryProvider);
    try {
        testing::wait(repository->save(entryOf({{"site", "a"}})));
        FAIL() << "saved";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "vault crypto needs a signed-in user");
    }
    try {
        testing::wait(repository->remove(3));
        FAIL() << "removed";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "vault API called while signed out");
    }
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(VaultRepositoryTest, ItemsThatDoNotOpenAreCountedAndTheOthersKeepTheirOrder)
{
    app.signIn();
    Json damaged = item(4, entryOf({{"site", "x"}}));
    damaged["ciphertext"] = "AAAA" + damaged["ciphertext"].get<std::string>().substr(4);
    serveItems(Json::array({
        item(9, entryOf({{"site", "b.example"}, {"username", "bee"}, {"password", "pw"}, {"strength", "strong"}})),
        item(2, entryOf({{"site", "theirs"}}), QStringLiteral("u2")),
        damaged,
        Json{{"id", 5}, {"kind", "note"}},
        "not an object",
        item(1, Json{{"site", 42}, {"kind", "note"}}),
    }));

    const VaultListing result = listing();
    ASSERT_EQ(result.entries.size(), 2);
    EXPECT_EQ(result.unreadable, 3);
    EXPECT_EQ(result.entries[0].id(), 9);
    EXPECT_EQ(result.entries[0].site(), QStringLiteral("b.example"));
    EXPECT_EQ(result.entries[0].username(), QStringLiteral("bee"));
    EXPECT_EQ(result.entries[0].password(), QStringLiteral("pw"));
    EXPECT_EQ(result.entries[0].strength(), QStringLiteral("strong"));
    // Missing or non-text members read as their fallbacks.
    EXPECT_EQ(result.entries[1].id(), 1);
    EXPECT_EQ(result.entries[1].site(), QString());
    EXPECT_EQ(result.entries[1].username(), QString());
    EXPECT_EQ(result.entries[1].strength(), QStringLiteral("medium"));
    EXPECT_EQ(app.serviceRequests().at(0).header("Authorization"), "Bearer a1");
}

TEST_F(VaultRepositoryTest, DataThatIsNotAListReadsAsEmpty)
{
    app.signIn();
    app.backend.server.on("GET", "/api/me/vault/items", testing::ScriptedReply::json(200, R"({"ok":true,"data":{}})"));
    const VaultListing result = listing();
    EXPECT_TRUE(result.entries.isEmpty());
    EXPECT_EQ(result.unreadable, 0);
}

TEST_F(VaultRepositoryTest, AnExpiredTokenIsRefreshedOnceAndTheCallRepeated)
{
    app.signIn(QStringLiteral("u1"), QStringLiteral("a1"));
    const auto expired =
        testing::ScriptedReply::json(401, R"({"ok":false,"error":{"code":"auth.expired","message":"expired"}})");
    const auto renewed = [&](const char* token) {
        app.backend.server.acceptOnlyBearer(token, expired);
        app.backend.server.on("POST", "/api/auth/refresh",
                              testing::ScriptedReply::json(
                                  200, std::string(R"({"access_token":")") + token + R"(","refresh_token":"r2"})"));
    };
    serveItems(Json::array({item(3, entryOf({{"site", "c"}}))}));
    app.backend.server.on("POST", "/api/me/vault/items",
                          testing::ScriptedReply::json(201, R"({"ok":true,"data":{"id":4,"ciphertext":"","iv":""}})"));

    renewed("a2");
    const auto listening = container.listen(vaultItemsProvider, [](const auto&) {});
    EXPECT_EQ(testing::wait(container.future(vaultItemsProvider)).entries.size(), 1);
    EXPECT_EQ(app.backend.requestsTo("/api/auth/refresh"), 1);

    renewed("a3");
    testing::wait(container.read(vaultRepositoryProvider)->save(entryOf({{"site", "d"}})));
    EXPECT_EQ(app.backend.requestsTo("/api/auth/refresh"), 2);
    const auto sent = app.serviceRequests();
    const auto saved = std::find_if(sent.rbegin(), sent.rend(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(saved, sent.rend());
    EXPECT_EQ(saved->header("Authorization"), "Bearer a3");
}

TEST_F(VaultRepositoryTest, AnotherUsersItemsDoNotOpenAfterSwitchingAccounts)
{
    app.signIn(QStringLiteral("u1"));
    serveItems(Json::array({item(1, entryOf({{"site", "mine"}}), QStringLiteral("u1"))}));
    EXPECT_EQ(listing().entries.size(), 1);

    app.signIn(QStringLiteral("u2"));
    const VaultListing other = testing::wait(container.future(vaultItemsProvider));
    EXPECT_TRUE(other.entries.isEmpty());
    EXPECT_EQ(other.unreadable, 1);
}

TEST_F(VaultRepositoryTest, SaveSealsTheEntryForTheUserAndPostsALogin)
{
    app.signIn(QStringLiteral("u7"));
    app.backend.server.on("POST", "/api/me/vault/items",
                          testing::ScriptedReply::json(201, R"({"ok":true,"data":{"id":11,"ciphertext":"","iv":""}})"));
    const Json entry = entryOf({{"site", "s"}, {"username", ""}, {"password", " pw "}, {"strength", "medium"}});
    testing::wait(container.read(vaultRepositoryProvider)->save(entry));

    const auto sent = app.serviceRequests();
    ASSERT_EQ(sent.size(), 1u);
    const Json body = Json::parse(sent[0].body);
    EXPECT_EQ(body["kind"], "login");
    EXPECT_EQ(std::vector<std::string>({"kind", "ciphertext", "iv"}),
              std::vector<std::string>(
                  {body.begin().key(), std::next(body.begin()).key(), std::next(body.begin(), 2).key()}));
    const Json opened = crypto->decryptEntry(QStringLiteral("u7"), QString::fromStdString(body["ciphertext"]),
                                             QString::fromStdString(body["iv"]));
    EXPECT_EQ(opened.dump(), entry.dump());
}

TEST_F(VaultRepositoryTest, SaveAndRemoveFailuresReachTheCaller)
{
    app.signIn();
    app.backend.server.on(
        "POST", "/api/me/vault/items",
        testing::ScriptedReply::json(200, R"({"ok":false,"error":{"code":"vault.full","message":"full"}})"));
    app.backend.server.on("DELETE", "/api/me/vault/items/7", testing::ScriptedReply::json(204, ""));
    const std::shared_ptr<VaultRepository> repository = container.read(vaultRepositoryProvider);
    try {
        testing::wait(repository->save(entryOf({{"site", "s"}})));
        FAIL() << "saved";
    } catch (const KorvelApiException& e) {
        EXPECT_EQ(e.problem().code, QStringLiteral("vault.full"));
    }
    testing::wait(repository->remove(7));
    EXPECT_EQ(app.serviceRequests().back().method, "DELETE");
    EXPECT_EQ(app.serviceRequests().back().path, "/api/me/vault/items/7");
}

}  // namespace
}  // namespace korvel
