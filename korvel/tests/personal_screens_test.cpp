/*
 * Checks what the vault, agents and identity pages show and send, without drawing them. Plain
 * functions are called with values made by hand; view models are driven directly, on a provider
 * container whose clients talk to a scripted loopback server. A fixture test scripts its replies
 * first, then makes the view model, and waits on a provider, an action or a condition for the
 * answers to arrive. Results are read from the view model, the router's location, the snackbar,
 * the clipboard or the requests that the server received.
 */
#include "api/service_client_providers.h"
#include "api/shared_providers.h"
#include "auth_client.h"
#include "features/agents/presentation/korvel_agents_view_model.h"
#include "features/identity/presentation/korvel_identity_view_model.h"
#include "features/vault/application/vault_providers.h"
#include "features/vault/presentation/korvel_vault_add_view_model.h"
#include "features/vault/presentation/korvel_vault_item_view_model.h"
#include "features/vault/presentation/korvel_vault_view_model.h"
#include "platform/secret_clipboard.h"
#include "router/router.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "signed_in_app.h"

#include "kit/wait.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace korvel {
namespace {

// An entry in the clear, with pw as its password. Without a strength the key is left out
// altogether, not set to null, which is how the tests make an entry that records none.
Json login(const char* site, const char* username, const char* strength = nullptr)
{
    Json entry = Json::object();
    entry["site"] = site;
    entry["username"] = username;
    entry["password"] = "pw";
    if (strength)
        entry["strength"] = strength;
    return entry;
}

// Ids run from 1 in the order given, so a test can name the second entry by 2. The unreadable
// number is only set on the listing; no entry is made for it.
VaultListing listingOf(std::initializer_list<Json> entries, int unreadable = 0)
{
    VaultListing listing;
    qint64 id = 1;
    for (const Json& entry : entries)
        listing.entries.append(VaultEntryView(id++, entry));
    listing.unreadable = unreadable;
    return listing;
}

// Keeps the order and any repeats, so comparing the result also checks the order of the rows and
// that none is listed twice.
QStringList sites(const QList<VaultRow>& rows)
{
    QStringList result;
    for (const VaultRow& row : rows)
        result.append(row.site);
    return result;
}

using testing::waitUntil;

// --- Vault logic ---------------------------------------------------------------------------------

TEST(VaultScreensTest, SearchIgnoresCaseAndMatchesSiteOrUserName)
{
    // The case differs on both sides: GITHUB finds GitHub.com, and ell finds ELLA by the user
    // name. The word example is in both the site and the user name of the second entry, which
    // still gives one row. The entry without a site is listed when nothing is searched for.
    const VaultListing listing = listingOf({login("GitHub.com", "octo"), login("mail.example", "Ada@Example.com"),
                                            login("", "nobody"), login("bank", "ELLA")});
    const struct {
        const char* search;
        QStringList sites;
    } cases[] = {
        {"", {"GitHub.com", "mail.example", "", "bank"}},
        {"GITHUB", {"GitHub.com"}},
        {"example", {"mail.example"}},
        {"ada@", {"mail.example"}},
        {"ell", {"bank"}},
        {" bank", {}},  // typed as is, not trimmed
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(sites(vaultRows(listing, QString::fromUtf8(c.search))), c.sites);
    }
}

TEST(VaultScreensTest, WeakCountsEverythingButStrongWhateverTheSearch)
{
    const VaultListing listing =
        listingOf({login("a", "x", "strong"), login("b", "y"), login("c", "z", "weak"), login("d", "w", "STRONG")});
    // Only the exact word strong is left out. The missing strength, weak and the upper-case STRONG
    // all count, which makes 3. No search is passed in, so a filter can't change the number.
    EXPECT_EQ(weakCount(listing), 3);
    EXPECT_EQ(weakCount(listingOf({login("a", "x", "strong")})), 0);
}

TEST(VaultScreensTest, RowsAndHeadersShowTheSitesFirstCharacter)
{
    // The escapes are UTF-8. A four-byte character takes two UTF-16 units in a QString, so taking
    // the first QChar alone would cut it in half. An empty site gives an empty initial.
    const std::pair<const char*, const char*> cases[] = {
        {"github.com", "G"}, {"", ""}, {"\xc3\xa9t\xc3\xa9", "\xc3\x89"}, {"\xf0\x9f\x94\x91key", "\xf0\x9f\x94\x91"}};
    for (const auto& [site, initial] : cases)
        EXPECT_EQ(siteInitial(QString::fromUtf8(site)), QString::fromUtf8(initial)) << site;
}

TEST(VaultScreensTest, TheHeaderStatusSaysOnlyTheRecordedStrength)
{
    // A missing strength and a weak one differ here: the missing one reads as MEDIUM, while weak
    // gives no status at all.
    const std::pair<const char*, const char*> cases[] = {
        {"strong", "STRONG"}, {"medium", "MEDIUM"}, {nullptr, "MEDIUM"}, {"weak", ""}};
    for (const auto& [strength, status] : cases)
        EXPECT_EQ(vaultEntryStatus(VaultEntryView(1, login("s", "u", strength))), QString::fromUtf8(status))
            << (strength ? strength : "(none)");
}

TEST(VaultScreensTest, TheItemIsTheLastEntryWithItsId)
{
    // Id 4 stands on both sides of another entry, so a search that stopped at the first match
    // would return first instead of second.
    VaultListing listing;
    listing.entries = {VaultEntryView(4, login("first", "")), VaultEntryView(5, login("other", "")),
                       VaultEntryView(4, login("second", ""))};
    EXPECT_EQ(vaultEntry(listing, 4)->site(), QStringLiteral("second"));
    // An id that isn't in the listing gives an empty result, so callers have to test it before
    // they reach through it.
    EXPECT_FALSE(vaultEntry(listing, 6));
}

TEST(VaultScreensTest, ALoginKeepsThePasswordAsTypedAndTrimsTheRest)
{
    // Nine digits and two spaces are eleven characters, one short of the twelve that make a
    // password strong below. The spaces around the site and the user name go; those in the
    // password stay.
    const Json eleven =
        vaultLogin(QStringLiteral("  shop.example "), QStringLiteral(" me "), QStringLiteral(" 123456789 "));
    // Compares the dumped text, so the order of the keys is checked along with their values.
    EXPECT_EQ(eleven.dump(), R"({"site":"shop.example","username":"me","password":" 123456789 ","strength":"medium"})");
    // Twelve digits and nothing else are strong, so a mix of kinds of characters isn't asked for.
    EXPECT_EQ(vaultLogin(QStringLiteral("s"), {}, QStringLiteral("123456789012"))["strength"], "strong");
}

// --- Screens on the loopback back end -------------------------------------------------------------

class PersonalScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.signIn();
        // The clipboard belongs to the whole process: text that another test left there could
        // otherwise be taken for this one's.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // Seals each entry for u1, the user the app opens them as, with ids from 1. The foreign ones
    // are sealed for someone else, so they arrive but can't be opened. Their ids start at 100,
    // which stays clear of the others for up to 99 entries.
    void serveVault(std::initializer_list<Json> entries, int foreign = 0)
    {
        Json items = Json::array();
        qint64 id = 1;
        for (const Json& entry : entries) {
            const SealedEntry sealed = crypto->encryptEntry(QStringLiteral("u1"), entry);
            items.push_back(
                {{"id", id++}, {"ciphertext", sealed.ciphertext.toStdString()}, {"iv", sealed.iv.toStdString()}});
        }
        for (int i = 0; i < foreign; ++i) {
            const SealedEntry sealed = crypto->encryptEntry(QStringLiteral("someone else"), login("x", "y"));
            items.push_back(
                {{"id", 100 + i}, {"ciphertext", sealed.ciphertext.toStdString()}, {"iv", sealed.iv.toStdString()}});
        }
        app.backend.server.on("GET", "/api/me/vault/items",
                              testing::ScriptedReply::json(200, Json{{"ok", true}, {"data", items}}.dump()));
    }

    // Waits for the provider's future to end and drops the result; the tests read what they need
    // from the view model on the same container.
    void settle(const AsyncProvider<VaultListing>& provider)
    {
        static_cast<void>(testing::wait(container.future(provider)));
    }

    // The order of these members matters. The snackbar queue is built on the clock, and the
    // container's overrides use the app, the crypto, the queue and the clock, so the container
    // comes after them and is destroyed before them.
    testing::SignedInApp app;
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<ui::SnackbarQueue> snackbar = std::make_shared<ui::SnackbarQueue>(*clock);
    // The same object seals the entries that the server hands out and opens them in the app, so
    // both sides agree on the format.
    std::shared_ptr<const VaultCrypto> crypto = std::make_shared<const VaultCrypto>();
    ProviderContainer container{app.overrides({
        vaultClientProvider.overrideWithValue(
            std::make_shared<VaultClient>(app.baseUrl(), app.http, app.backend.clock)),
        agentClientProvider.overrideWithValue(
            std::make_shared<AgentClient>(app.baseUrl(), app.http, app.backend.clock)),
        authClientProvider.overrideWithValue(std::make_shared<AuthClient>(app.baseUrl(), app.http, app.backend.clock)),
        vaultCryptoProvider.overrideWithValue(crypto),
        snackbarQueueProvider.overrideWithValue(snackbar),
        clockProvider.overrideWithValue(clock),
    })};
    // The callback gives the same answer each time, so the router's redirects don't follow the
    // sign-in state of the app above.
    Router router{[] { return RedirectInputs{true, OlderSessionState::SignedOut, {}}; }};
};

TEST_F(PersonalScreensTest, TheVaultListCountsAllEntriesAndSaysHowManyDidNotOpen)
{
    // Three entries that open, one of them without a strength, and two that don't: the title must
    // say 3, the weak notice 1 and the unreadable notice 2. The search matches nothing, which
    // shows that none of these numbers follows the filter.
    serveVault({login("a.example", "ann", "strong"), login("b.example", "bob"), login("c.example", "cy", "strong")}, 2);
    KorvelVaultViewModel list(container, router, router.shownPage());
    settle(vaultItemsProvider);
    list.setSearchText(QStringLiteral("nothing matches"));
    settle(vaultItemsProvider);

    EXPECT_EQ(list.entries()->count(), 0);
    EXPECT_EQ(list.title(), QStringLiteral("Vault · 3"));
    EXPECT_EQ(list.weakNotice(), QStringLiteral("1 weak or reused · run a health check"));
    EXPECT_EQ(list.unreadableNotice(), QStringLiteral("2 entries could not be opened"));
    list.setSearchText(QStringLiteral("B.EX"));
    EXPECT_EQ(list.entries()->count(), 1);

    // 2 is the id of b.example and not a row number: the filtered list has a single row at this
    // point.
    list.open(2);
    EXPECT_EQ(router.location(), QStringLiteral("/vault/2"));
}

TEST_F(PersonalScreensTest, AllOpenedMeansNoNotices)
{
    serveVault({login("a.example", "ann", "strong")});
    KorvelVaultViewModel list(container, router, router.shownPage());
    settle(vaultItemsProvider);
    // With nothing to report the notice is an empty string, not a text that says 0.
    EXPECT_TRUE(list.weakNotice().isEmpty());
    EXPECT_TRUE(list.unreadableNotice().isEmpty());
}

TEST_F(PersonalScreensTest, SavingALoginReloadsTheListAndLeaves)
{
    serveVault({});
    app.backend.server.on("POST", "/api/me/vault/items",
                          testing::ScriptedReply::json(201, R"({"ok":true,"data":{"id":1}})"));
    // The add page is pushed on top of /vault, so that leaving it after the save has a page to
    // land on.
    router.go(QStringLiteral("/vault"));
    router.push(QStringLiteral("/vault/add"));
    KorvelVaultAddViewModel add(container, router.shownPage());
    // A new form comes with a password already filled in, sixteen characters long.
    EXPECT_EQ(add.password().size(), 16);
    ui::ActionState action;

    // Spaces alone trim to an empty site. The save is turned down before it starts, so the action
    // isn't busy right after the call and there is nothing to wait for.
    add.setProperty("site", QStringLiteral("   "));
    add.save(&action);
    EXPECT_FALSE(action.busy());

    add.setProperty("site", QStringLiteral(" shop.example "));
    add.setProperty("password", QStringLiteral("short pw"));
    add.save(&action);
    ASSERT_TRUE(waitUntil([&] { return !action.busy(); }));
    EXPECT_EQ(router.location(), QStringLiteral("/vault"));
    const auto sent = app.serviceRequests();
    // Finds the first POST. Had the save with the blank site been sent, it would turn up here and
    // the site compared below would be wrong.
    const auto post = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(post, sent.end());
    const Json body = Json::parse(post->body);
    // The server gets sealed text, so the body is opened again before it is compared. That it
    // opens with u1 also shows whom it was sealed for. The site has lost its spaces, the untouched
    // user name is sent as an empty string, and the eight characters of the password give medium.
    EXPECT_EQ(crypto
                  ->decryptEntry(QStringLiteral("u1"), QString::fromStdString(body["ciphertext"]),
                                 QString::fromStdString(body["iv"]))
                  .dump(),
              R"({"site":"shop.example","username":"","password":"short pw","strength":"medium"})");
}

TEST_F(PersonalScreensTest, AFailedSaveKeepsTheFieldsAndSaysSo)
{
    app.backend.server.on("POST", "/api/me/vault/items", testing::ScriptedReply::json(500, R"({"ok":false})"));
    router.go(QStringLiteral("/vault/add"));
    KorvelVaultAddViewModel add(container, router.shownPage());
    ui::ActionState action;
    add.setProperty("site", QStringLiteral("shop.example"));
    // Only the site was set; the password is the one the form came with, so nothing but the
    // server's 500 stops this save.
    add.save(&action);
    ASSERT_TRUE(waitUntil([&] { return !action.busy(); }));
    EXPECT_EQ(snackbar->current(), QStringLiteral("Couldn't load"));
    // The form and the location stay as they were, so the user can save again without typing
    // anything anew.
    EXPECT_EQ(add.site(), QStringLiteral("shop.example"));
    EXPECT_EQ(router.location(), QStringLiteral("/vault/add"));
}

TEST_F(PersonalScreensTest, TheItemRevealsItsPasswordAndAFailedDeleteChangesNothing)
{
    // Stored without a site, to check the fallbacks below: an empty initial, and an address that
    // is just its scheme.
    serveVault({login("", "ann", "strong")});
    app.backend.server.on("DELETE", "/api/me/vault/items/1", testing::ScriptedReply::json(500, R"({"ok":false})"));
    router.go(QStringLiteral("/vault/1"));
    KorvelVaultItemViewModel item(container, router.shownPage(), 1);
    settle(vaultItemsProvider);
    ASSERT_TRUE(item.found());
    EXPECT_EQ(item.initial(), QString());
    EXPECT_EQ(item.url(), QStringLiteral("https://"));
    // Fourteen bullets for a password of two characters: the mask has a length of its own and
    // doesn't give away that of the password.
    EXPECT_EQ(item.passwordText(), QString(14, QChar(0x2022)));
    item.toggleReveal();
    EXPECT_EQ(item.passwordText(), QStringLiteral("pw"));

    ui::ActionState action;
    item.remove(&action);
    // The action ends when the request fails too. It says only that the work is over, so the
    // checks after it tell the outcome: the entry is still there and the page stays open.
    ASSERT_TRUE(waitUntil([&] { return !action.busy(); }));
    EXPECT_TRUE(item.found());
    EXPECT_EQ(router.location(), QStringLiteral("/vault/1"));

    // The vault is already loaded at this point, so the answer for an id it doesn't hold can be
    // read without another wait.
    KorvelVaultItemViewModel missing(container, router.shownPage(), 9);
    EXPECT_FALSE(missing.found());
}

// --- Agents ---------------------------------------------------------------------------------------

TEST(AgentsScreenTest, TheCardLineRoundsDollarsAndNamesScopes)
{
    Agent agent;
    // 1250 cents are 12.50 dollars and must read $13, where rounding halves to the even number
    // would give $12. The 1249 cents further down are 12.49 and read $12.
    agent.spentCents = 1250;
    agent.spendCapCents = 1500;
    agent.scopes = {"vault", "mail"};
    agent.active = true;
    EXPECT_EQ(agentLine(agent), QStringLiteral("$13/$15 · vault · mail · 启用"));
    agent.spentCents = 1249;
    // An agent without scopes keeps that place in the line, filled with a text of its own, so the
    // line has the same parts either way.
    agent.scopes.clear();
    agent.active = false;
    EXPECT_EQ(agentLine(agent), QStringLiteral("$12/$15 · 无作用域 · 停用"));
}

TEST(AgentsScreenTest, ScopesKeepTheOrderOfChoosing)
{
    // Taking vault away leaves an empty list; mail and then card are added at its end, giving
    // mail, card.
    QStringList scopes{"vault"};
    scopes = withScope(scopes, "vault", false);
    scopes = withScope(scopes, "mail", true);
    scopes = withScope(scopes, "card", true);
    EXPECT_EQ(scopes, QStringList({"mail", "card"}));
    // Choosing a scope that is already in the list moves it to the end and doesn't list it twice.
    EXPECT_EQ(withScope(scopes, "mail", true), QStringList({"card", "mail"}));
}

TEST_F(PersonalScreensTest, CreatingAnAgentShowsItsTokenOnceAndTheCopyLeavesTheClipboard)
{
    app.backend.server.on("GET", "/api/me/agents", testing::ScriptedReply::json(200, R"({"ok":true,"data":[]})"));
    app.backend.server.on(
        "POST", "/api/me/agents",
        testing::ScriptedReply::json(201, R"({"ok":true,"data":{"id":3,"name":"bot","token":"agt_1"}})"));
    KorvelAgentsViewModel agents(container, router.shownPage());

    // Each cap is refused on a different ground: nothing entered, below zero, not a number, not a
    // whole number, and too large.
    const char* invalid[] = {"", "-1", "abc", "1.5", "1000001"};
    for (const char* cap : invalid) {
        agents.create(QStringLiteral("bot"), QString::fromLatin1(cap));
        EXPECT_EQ(snackbar->current(), QStringLiteral("请填名称与非负上限")) << cap;
        // Cleared after each try, or the message left by one cap would satisfy the check for the
        // next.
        snackbar->hideCurrent();
    }
    // Here the cap is fine and the name is only spaces, which is refused with the same message.
    agents.create(QStringLiteral("   "), QStringLiteral("15"));
    EXPECT_EQ(snackbar->current(), QStringLiteral("请填名称与非负上限"));
    snackbar->hideCurrent();
    // Keeps the POST bodies alone, since other requests of the app are recorded in the same list.
    const auto posts = [this] {
        std::vector<std::string> bodies;
        for (const auto& request : app.serviceRequests())
            if (request.method == "POST")
                bodies.push_back(request.body);
        return bodies;
    };
    // Checked after all six refusals: the input is judged on the client, and none of them reached
    // the server.
    EXPECT_TRUE(posts().empty());

    agents.beginCreate();
    // Takes vault off before the others are chosen, so the body must hold mail and card only, in
    // that order.
    agents.chooseScope(QStringLiteral("vault"), false);
    agents.chooseScope(QStringLiteral("mail"), true);
    agents.chooseScope(QStringLiteral("card"), true);
    agents.create(QStringLiteral(" bot "), QStringLiteral("15"));
    ASSERT_TRUE(waitUntil([&] { return !agents.token().isEmpty(); }));
    // The name goes out without its spaces, and the 15 dollars typed as the cap are sent as 1500
    // cents.
    EXPECT_EQ(posts(), std::vector<std::string>{R"({"name":"bot","scopes":["mail","card"],"spend_cap_cents":1500})"});
    EXPECT_EQ(agents.token(), QStringLiteral("agt_1"));

    // Copying also clears the token from the view model at once, so after this the clipboard is
    // the place where the test finds it.
    agents.copyToken();
    EXPECT_TRUE(agents.token().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("agt_1"));
    EXPECT_EQ(snackbar->current(), QStringLiteral("令牌已复制"));
    // The removal from the clipboard is timed on the fake clock, so the whole lifetime passes here
    // without real waiting.
    clock->advance(kSecretClipboardLifetime);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(PersonalScreensTest, FailedAgentActionsSayWhatFailed)
{
    app.backend.server.on("PATCH", "/api/me/agents/3", testing::ScriptedReply::json(500, R"({"ok":false})"));
    app.backend.server.on("DELETE", "/api/me/agents/3", testing::ScriptedReply::json(200, R"({"ok":true})"));
    KorvelAgentsViewModel agents(container, router.shownPage());
    // This call takes no ActionState, so the message itself is the sign that the request has
    // ended.
    agents.setActive(3, false);
    ASSERT_TRUE(waitUntil([&] { return snackbar->showing(); }));
    EXPECT_EQ(snackbar->current(), QStringLiteral("操作失败，请重试"));
    // Needed before the next wait: showing() would still be true from the old message and the wait
    // would end too early.
    snackbar->hideCurrent();

    // The server accepts this one. The name is passed along with the id because the message
    // includes it.
    agents.revoke(3, QStringLiteral("bot"));
    ASSERT_TRUE(waitUntil([&] { return snackbar->showing(); }));
    EXPECT_EQ(snackbar->current(), QStringLiteral("已吊销 bot"));
}

// --- Identity -------------------------------------------------------------------------------------

TEST(IdentityScreenTest, RelativeTimesTruncateAndTurnToDaysAfterADay)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-14T12:00:00Z"), Qt::ISODate);
    // Each unit starts exactly on its boundary and is cut off, not rounded: 59 seconds are still
    // just now, 60 are 1m, and 59 minutes 59 seconds stay 59m. A time ten minutes ahead, the -600,
    // also reads just now. Days are the largest unit, so 400 days stay 400d.
    const struct {
        qint64 secondsAgo;
        const char* text;
    } cases[] = {
        {0, "just now"},       {30, "just now"},
        {59, "just now"},      {-600, "just now"},
        {60, "1m ago"},        {59 * 60 + 59, "59m ago"},
        {3600, "1h ago"},      {23 * 3600 + 59 * 60, "23h ago"},
        {24 * 3600, "1d ago"}, {400 * 24 * 3600, "400d ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(identityHumanTime(now.addSecs(-c.secondsAgo), now), QString::fromUtf8(c.text)) << c.secondsAgo;
}

TEST(IdentityScreenTest, TheCreationDateOfAnOffsetTimeIsItsUtcDate)
{
    // The date can move either way: 02:00 at +05:30 is 20:30 UTC on the day before, and 20:15 at
    // -05:00 is 01:15 UTC on the day after.
    const struct {
        const char* createdAt;
        const char* date;
    } cases[] = {
        {"2026-03-10T23:30:00Z", "2026-03-10"},
        {"2026-03-10T02:00:00+05:30", "2026-03-09"},
        {"2026-03-10T20:15:00-05:00", "2026-03-11"},
    };
    for (const auto& c : cases) {
        // Goes through the JSON reader instead of setting the field, so that reading the offset is
        // covered too.
        const User user = User::fromJson(nlohmann::ordered_json::parse(
            std::string(R"({"id":"u1","email":"a@example.com","provider":"email","created_at":")") + c.createdAt
            + "\"}"));
        EXPECT_EQ(identityCreationDate(user), QString::fromUtf8(c.date)) << c.createdAt;
    }
}

TEST(IdentityScreenTest, NameDateAndSessionRows)
{
    User user;
    user.email = QStringLiteral("a@example.com");
    user.fullName = QStringLiteral("   ");
    // A year below 1000 has to keep its leading zero. The late hour matters as well: at 23:30 UTC
    // it is already the next day in zones further east, so a date in local time would be wrong
    // there.
    user.createdAt = QDateTime::fromString(QStringLiteral("0987-03-04T23:30:00Z"), Qt::ISODate);
    EXPECT_EQ(identityDisplayName(user), QStringLiteral("a@example.com"));
    user.fullName = QStringLiteral(" Ada ");
    EXPECT_EQ(identityDisplayName(user), QStringLiteral("Ada"));
    EXPECT_EQ(identityCreationDate(user), QStringLiteral("0987-03-04"));

    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-14T12:00:00Z"), Qt::ISODate);
    Session other;
    other.device.platform = QStringLiteral("ios");
    other.device.appVersion = QStringLiteral("2.3.0");
    other.lastSeenAt = now.addSecs(-7200);
    // A copy, so that the two sessions differ only in the current mark and the model.
    Session current = other;
    current.isCurrent = true;
    current.device.model = QStringLiteral("iPhone15,2");
    // The rows keep the order given; the current session isn't moved to the front.
    const QList<IdentitySessionRow> rows = identitySessionRows({other, current}, now);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].caption, QStringLiteral("DEVICE"));
    // Without a model the line is the platform alone, in capitals and with no separator after it.
    EXPECT_EQ(rows[0].deviceLine, QStringLiteral("IOS"));
    EXPECT_EQ(rows[0].lastLine, QStringLiteral("Last seen 2h ago · v2.3.0"));
    EXPECT_EQ(rows[1].caption, QStringLiteral("THIS DEVICE"));
    EXPECT_EQ(rows[1].deviceLine, QStringLiteral("IOS · iPhone15,2"));
}

TEST_F(PersonalScreensTest, TheIdentityPageReadsTheUserOnThePinnedClock)
{
    // Set before the page's model is made, because its relative times are counted from this clock:
    // from 11:15 to 12:00 is 45m.
    clock->setDateTime(QDateTime::fromString(QStringLiteral("2026-12-14T12:00:00Z"), Qt::ISODate));
    app.backend.server.on("GET", "/api/auth/me",
                          testing::ScriptedReply::json(200, R"({"id":"u1","email":"a@example.com",
        "provider":"google","created_at":"2025-03-04T05:06:07Z","last_active_at":"2026-12-14T11:15:00Z"})"));
    // The sessions fail while the user loads. The page must still have its data, with the error
    // kept to the sessions' own state.
    app.backend.server.on("GET", "/api/auth/sessions",
                          testing::ScriptedReply::json(500, R"({"status":500,"title":"down"})"));
    KorvelIdentityViewModel identity(container, router.shownPage());
    ASSERT_TRUE(waitUntil([&] { return identity.state().hasData(); }));
    // The reply says nothing about verification, and that is shown as unverified.
    EXPECT_EQ(identity.statusLine(), QStringLiteral("PRIMARY · GOOGLE · UNVERIFIED"));
    EXPECT_EQ(identity.emailNote(), QStringLiteral("Unverified · please confirm via email"));
    EXPECT_EQ(identity.userIdNote(), QStringLiteral("Stable identifier · google sign-in"));
    EXPECT_EQ(identity.activityNote(), QStringLiteral("Last active 45m ago"));
    EXPECT_EQ(identity.cardLocale(), QStringLiteral("EN"));
    ASSERT_TRUE(waitUntil([&] { return identity.sessions()->state().hasError(); }));

    identity.createIdentity();
    EXPECT_EQ(snackbar->current(), QStringLiteral("Multiple identities are coming soon."));
}

}  // namespace
}  // namespace korvel
