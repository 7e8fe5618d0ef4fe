#include "api/service_client_providers.h"
#include "api/shared_providers.h"
#include "features/vault/application/vault_providers.h"
#include "features/vault/presentation/korvel_vault_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/secret_clipboard.h"
#include "router/router.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "screen_reader.h"
#include "signed_in_app.h"

#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

Json login(const char* site, const char* username, const char* password, const char* strength)
{
    return Json{{"site", site}, {"username", username}, {"password", password}, {"strength", strength}};
}

// Types `text` key by key into whatever has the focus (lower-case letters, digits and dots).
void type(testing::PageKit& kit, const char* text)
{
    for (const char* c = text; *c; ++c) {
        if (*c >= 'a' && *c <= 'z')
            kit.press(Qt::Key(Qt::Key_A + (*c - 'a')));
        else if (*c >= '0' && *c <= '9')
            kit.press(Qt::Key(Qt::Key_0 + (*c - '0')));
        else if (*c == '.')
            kit.press(Qt::Key_Period);
    }
}

// The vault's screens against a loopback back end, signed in as "u1", entries sealed for real.
class VaultPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.signIn();
        QGuiApplication::clipboard()->clear();
        serve({login("github.com", "octo@example.com", "correct horse battery", "strong"),
               login("bank.example", "ada", "hunter2", "medium"),
               login("mail.example", "ada@mail.example", "a much longer secret", "strong")},
              1);
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // The stored items: `entries` sealed for this user, then `foreign` sealed for someone else.
    void serve(std::initializer_list<Json> entries, int foreign = 0)
    {
        Json items = Json::array();
        qint64 id = 1;
        const auto add = [&items](qint64 itemId, const SealedEntry& sealed) {
            items.push_back({{"id", itemId},
                             {"kind", "login"},
                             {"ciphertext", sealed.ciphertext.toStdString()},
                             {"iv", sealed.iv.toStdString()}});
        };
        for (const Json& entry : entries)
            add(id++, crypto->encryptEntry(QStringLiteral("u1"), entry));
        for (int i = 0; i < foreign; ++i)
            add(100 + i, crypto->encryptEntry(QStringLiteral("u2"), login("theirs", "x", "y", "strong")));
        app.backend.server.on("GET", "/api/me/vault/items",
                              testing::ScriptedReply::json(200, Json{{"ok", true}, {"data", items}}.dump()));
    }

    KorvelVaultViewModel* list() { return qobject_cast<KorvelVaultViewModel*>(kit.viewModel()); }

    bool listed()
    {
        return kit.waitFor([this] {
            const AsyncValue<VaultListing> state = container.read(vaultItemsProvider);
            return state.hasValue() && !state.isLoading();
        });
    }

    [[nodiscard]] std::vector<testing::ReceivedRequest> requests(const std::string& method) const
    {
        std::vector<testing::ReceivedRequest> found;
        for (const auto& request : app.serviceRequests())
            if (request.method == method)
                found.push_back(request);
        return found;
    }

    testing::SignedInApp app;
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<ui::SnackbarQueue> snackbar = std::make_shared<ui::SnackbarQueue>(*clock);
    std::shared_ptr<const VaultCrypto> crypto = std::make_shared<const VaultCrypto>();
    ProviderContainer container{app.overrides({
        vaultClientProvider.overrideWithValue(
            std::make_shared<VaultClient>(app.baseUrl(), app.http, app.backend.clock)),
        vaultCryptoProvider.overrideWithValue(crypto),
        snackbarQueueProvider.overrideWithValue(snackbar),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
    })};
    testing::PageKit kit{container};
};

TEST_F(VaultPagesTest, TheListCountsEverythingAndSaysWhatDidNotOpen)
{
    kit.show("/vault");
    ASSERT_TRUE(listed());
    const QStringList shown = kit.visibleTexts();
    for (const char* text :
         {"Vault · 3", "Search vault", "1 weak or reused · run a health check", "1 entry could not be opened",
          "github.com", "octo@example.com", "bank.example", "ada", "mail.example", "G", "B", "M"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(shown.contains(QStringLiteral("theirs")));
    testing::expectCarriedInOrder(
        kit.page()->window(), shown,
        {
            {QStringLiteral("Vault · 3"), QStringLiteral("Vault · 3")},
            {QStringLiteral("1 weak or reused · run a health check"),
             QStringLiteral("1 weak or reused · run a health check")},
            {QStringLiteral("1 entry could not be opened"), QStringLiteral("1 entry could not be opened")},
            {QStringLiteral("github.com"), QStringLiteral("github.com")},
            {QStringLiteral("bank.example"), QStringLiteral("bank.example")},
            {QStringLiteral("mail.example"), QStringLiteral("mail.example")},
        });
    // Each entry's user name is its description.
    QAccessibleInterface* bank = testing::shownAccessibleObject(kit.page()->window(), QStringLiteral("bank.example"));
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->text(QAccessible::Description), QStringLiteral("ada"));
    kit.gallery("vault", "list", "loaded");
}

TEST_F(VaultPagesTest, TypingSearchesWhileTheCountsStay)
{
    kit.show("/vault");
    ASSERT_TRUE(listed());
    kit.click(kit.find("vault.search"));
    type(kit, "ada");
    EXPECT_EQ(list()->searchText(), QStringLiteral("ada"));
    EXPECT_EQ(list()->entries()->count(), 2);
    for (int i = 0; i < 3; ++i)
        kit.press(Qt::Key_Backspace);
    type(kit, "mail");
    EXPECT_EQ(list()->entries()->count(), 1);
    const QStringList shown = kit.visibleTexts();
    EXPECT_TRUE(shown.contains(QStringLiteral("mail.example")));
    EXPECT_FALSE(shown.contains(QStringLiteral("bank.example")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Vault · 3")));
    EXPECT_TRUE(shown.contains(QStringLiteral("1 weak or reused · run a health check")));
    kit.gallery("vault", "list", "search", false);
}

TEST_F(VaultPagesTest, AFailedListSaysSoWithoutARetryControl)
{
    app.backend.server.on("GET", "/api/me/vault/items", testing::ScriptedReply::json(503, R"({"ok":false})"));
    kit.show("/vault");
    ASSERT_TRUE(kit.waitFor([this] { return list()->state().hasError() && !list()->state().loading(); }));
    const QStringList shown = kit.visibleTexts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Couldn't load")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Please try again later or sign in again.")));
    EXPECT_FALSE(shown.contains(QStringLiteral("RETRY NOW")));
    testing::expectCarriedInOrder(kit.page()->window(), shown,
                                  {
                                      {QStringLiteral("Couldn't load"), QStringLiteral("Couldn't load")},
                                      {QStringLiteral("Please try again later or sign in again."),
                                       QStringLiteral("Please try again later or sign in again.")},
                                  });
    kit.gallery("vault", "list", "error", false);
}

TEST_F(VaultPagesTest, TheKeyboardReachesEveryControlAndOpensAnEntry)
{
    kit.show("/vault");
    ASSERT_TRUE(listed());
    const QStringList order = kit.tabOrder(8);
    for (const char* name : {"vault.back", "vault.add", "vault.entry.1", "vault.entry.2", "vault.entry.3"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
    for (int i = 0; i < 8 && kit.tabOrder(1).value(0) != QLatin1String("vault.entry.2"); ++i)
        ;
    kit.press(Qt::Key_Return);
    EXPECT_EQ(kit.router().location(), QStringLiteral("/vault/2"));
}

// In a window too short for the whole page, Tab scrolls each control it reaches into view.
TEST_F(VaultPagesTest, TabScrollsTheControlItReachesIntoView)
{
    const struct {
        const char* location;
        const char* last;
    } cases[] = {
        {"/vault", "vault.entry.3"},
        {"/vault/2", "vaultItem.delete"},
    };
    kit.resize(QSize(430, 360));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        kit.show(QString::fromLatin1(c.location));
        ASSERT_TRUE(listed());
        kit.settle();
        EXPECT_TRUE(testing::tabIntoViewUntil(kit, QString::fromLatin1(c.last)));
    }
    kit.resize(testing::kPhoneSize);
}

TEST_F(VaultPagesTest, AddingALoginSealsItAndReturnsToTheReloadedList)
{
    app.backend.server.on("POST", "/api/me/vault/items",
                          testing::ScriptedReply::json(201, R"({"ok":true,"data":{"id":4}})"));
    kit.show("/vault");
    ASSERT_TRUE(listed());
    kit.click(kit.find("vault.add"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/vault/add"));
    QQuickItem* password = kit.find("vaultAdd.password");
    const QString generated = password->property("text").toString();
    EXPECT_EQ(generated.size(), 16);
    for (const char* sample : {"example.com", "you@example.com"})
        EXPECT_TRUE(kit.visibleTexts().contains(QLatin1String(sample))) << sample;
    kit.gallery("vault", "add", "new");

    kit.click(kit.find("vaultAdd.generate"));
    EXPECT_NE(password->property("text").toString(), generated);

    kit.click(kit.find("vaultAdd.save"));
    EXPECT_TRUE(requests("POST").empty()) << "no site, nothing saved";

    type(kit, "shop.example");  // the site field has the focus when the screen opens
    const QString typedPassword = password->property("text").toString();
    const auto listings = app.backend.server.received().size();
    kit.click(kit.find("vaultAdd.save"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QLatin1String("/vault"); }));
    ASSERT_EQ(requests("POST").size(), 1u);
    const Json body = Json::parse(requests("POST")[0].body);
    EXPECT_EQ(body["kind"], "login");
    const Json opened = crypto->decryptEntry(QStringLiteral("u1"), QString::fromStdString(body["ciphertext"]),
                                             QString::fromStdString(body["iv"]));
    EXPECT_EQ(opened,
              (Json{{"site", "shop.example"},
                    {"username", ""},
                    {"password", typedPassword.toStdString()},
                    {"strength", "strong"}}));
    EXPECT_TRUE(kit.waitFor([&] { return app.backend.server.received().size() > listings + 1; }))
        << "the list is loaded again";
}

TEST_F(VaultPagesTest, AnExpiredTokenIsRefreshedForTheListAndForASave)
{
    const auto expireAllBut = [&](const char* token) {
        app.backend.server.acceptOnlyBearer(
            token, testing::ScriptedReply::json(401, R"({"ok":false,"error":{"code":"auth.expired"}})"));
        app.backend.server.on("POST", "/api/auth/refresh",
                              testing::ScriptedReply::json(
                                  200, std::string(R"({"access_token":")") + token + R"(","refresh_token":"r2"})"));
    };
    app.backend.server.on("POST", "/api/me/vault/items",
                          testing::ScriptedReply::json(201, R"({"ok":true,"data":{"id":4}})"));
    expireAllBut("a2");
    kit.show("/vault");
    ASSERT_TRUE(listed());
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("github.com")));
    EXPECT_FALSE(kit.visibleTexts().contains(l10n::tr().vault.loadFailed()));
    EXPECT_EQ(app.backend.requestsTo("/api/auth/refresh"), 1);

    expireAllBut("a3");
    kit.click(kit.find("vault.add"));
    type(kit, "shop.example");
    kit.click(kit.find("vaultAdd.save"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QLatin1String("/vault"); }));
    EXPECT_EQ(app.backend.requestsTo("/api/auth/refresh"), 2);
    ASSERT_FALSE(requests("POST").empty());
    EXPECT_EQ(requests("POST").back().header("Authorization"), "Bearer a3");
    EXPECT_FALSE(snackbar->showing()) << "no failure said";
}

TEST_F(VaultPagesTest, TheGeneratedNoteSpeaksOnlyOfTheGeneratedPassword)
{
    kit.show("/vault/add");
    QQuickItem* note = kit.find("vaultAdd.strengthNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    const auto& texts = l10n::tr().vault.add;
    testing::expectCarriedInOrder(kit.page()->window(), kit.visibleTexts(),
                                  {{texts.strengthNote(), texts.strengthNote()},
                                   {texts.shareWithAgent(), texts.shareWithAgent()},
                                   {texts.travelAgent(), texts.travelAgent()},
                                   {texts.shoppingAgent(), texts.shoppingAgent()}});
    QMetaObject::invokeMethod(kit.find("vaultAdd.password"), "focusField");
    kit.press(Qt::Key_End);
    kit.type(QStringLiteral("x"));
    EXPECT_EQ(kit.find("vaultAdd.password")->property("text").toString().size(), 17);
    EXPECT_FALSE(note->isVisible()) << "a typed password is not the generated one";
    kit.gallery("vault", "add", "typed-password", false);
    kit.click(kit.find("vaultAdd.generate"));
    EXPECT_TRUE(note->isVisible());
}

TEST_F(VaultPagesTest, AFailedSaveKeepsTheFieldsAndSaysSo)
{
    app.backend.server.on("POST", "/api/me/vault/items", testing::ScriptedReply::json(500, R"({"ok":false})"));
    kit.show("/vault/add");
    type(kit, "shop.example");
    kit.click(kit.find("vaultAdd.save"));
    ASSERT_TRUE(kit.waitFor([&] { return snackbar->showing(); }));
    EXPECT_EQ(snackbar->current(), QStringLiteral("Couldn't load"));
    EXPECT_EQ(kit.find("vaultAdd.site")->property("text").toString(), QStringLiteral("shop.example"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/vault/add"));
    EXPECT_TRUE(kit.find("vaultAdd.save")->activeFocusOnTab()) << "ready to try again";
}

TEST_F(VaultPagesTest, AnEntryRevealsItsPasswordAndCopiesForAShortWhile)
{
    kit.show("/vault/2");
    ASSERT_TRUE(listed());
    ASSERT_TRUE(
        kit.waitFor([this] { return kit.find("vaultItem.reveal") && kit.find("vaultItem.reveal")->isVisible(); }));
    const QString bullets(14, QChar(0x2022));
    QStringList shown = kit.visibleTexts();
    for (const QString& text :
         {QStringLiteral("Entry"), QStringLiteral("bank.example"), QStringLiteral("MEDIUM"), QStringLiteral("USERNAME"),
          QStringLiteral("ada"), bullets, QStringLiteral("https://bank.example"), QStringLiteral("work"),
          QStringLiteral("ACTIVITY"), l10n::tr().vault.item.privacyNote()})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("STRONG · UPDATED 12d AGO"))) << "only what is known";
    EXPECT_FALSE(shown.contains(QStringLiteral("hunter2")));
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(QStringLiteral("master password")) || text.contains(QStringLiteral("recovery code")))
            << "the vault has neither: " << text.toStdString();
    const auto& texts = l10n::tr().vault.item;
    const QString user = QStringLiteral("USERNAME ada");
    const QString url = QStringLiteral("URL https://bank.example");
    testing::expectCarriedInOrder(kit.page()->window(), shown,
                                  {
                                      {QStringLiteral("bank.example"), QStringLiteral("bank.example")},
                                      {QStringLiteral("MEDIUM"), QStringLiteral("MEDIUM")},
                                      {QStringLiteral("USERNAME"), user},
                                      {QStringLiteral("ada"), user},
                                      {QStringLiteral("PASSWORD"), QStringLiteral("PASSWORD")},
                                      {QStringLiteral("URL"), url},
                                      {QStringLiteral("https://bank.example"), url},
                                      {QStringLiteral("work"), QStringLiteral("TAG work")},
                                      {QStringLiteral("ACTIVITY"), QStringLiteral("ACTIVITY")},
                                      {texts.privacyNote(), texts.privacyNote()},
                                  });
    for (QAccessibleInterface* face : testing::shownAccessibleObjects(kit.page()->window()))
        EXPECT_FALSE(face->text(QAccessible::Name).contains(QChar(0x2022)))
            << "the hidden password's dots are not read";
    kit.gallery("vault", "item", "hidden");

    // A screen reader's Press on the eye reveals and hides as a click does.
    for (const testing::Activation& toggle : testing::clickAndPress(kit)) {
        SCOPED_TRACE(toggle.way);
        toggle.use(kit.find("vaultItem.reveal"));
        EXPECT_EQ(kit.find("vaultItem.password.value")->property("text").toString(), QStringLiteral("hunter2"));
        EXPECT_EQ(kit.find("vaultItem.reveal")->property("label").toString(), QStringLiteral("Hide password"));
        testing::expectCarriedInOrder(kit.page()->window(), kit.visibleTexts(),
                                      {{QStringLiteral("hunter2"), QStringLiteral("PASSWORD hunter2")}});
        if (QLatin1String(toggle.way) == QLatin1String("click"))
            kit.gallery("vault", "item", "revealed", false);
        toggle.use(kit.find("vaultItem.reveal"));
        EXPECT_EQ(kit.find("vaultItem.password.value")->property("text").toString(), bullets);
        EXPECT_EQ(kit.find("vaultItem.reveal")->property("label").toString(), QStringLiteral("Show password"));
    }

    // Each copy is told with a snackbar, which screen readers hear as it shows.
    const struct {
        const char* control;
        const char* label;
        const char* copied;
        QString told;
    } copies[] = {
        {"vaultItem.copyUsername", "Copy username", "ada", texts.usernameCopied()},
        {"vaultItem.copyUrl", "Copy url", "https://bank.example", texts.urlCopied()},
    };
    for (const auto& c : copies) {
        QQuickItem* control = kit.find(QString::fromLatin1(c.control));
        EXPECT_EQ(control->property("label").toString(), QString::fromLatin1(c.label));
        kit.click(control);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.copied));
        EXPECT_EQ(snackbar->current(), c.told) << c.control;
        clock->advance(kSecretClipboardLifetime);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << c.control;
    }
}

TEST_F(VaultPagesTest, ACopyLeavesTheClipboardWhenTheEntryCloses)
{
    const struct {
        const char* name;
        QString othersCopy;  // copied by the user after the entry's copy; empty for none
        QString left;
    } cases[] = {
        {"the entry's copy", QString(), QString()},
        {"the user's own copy since", QStringLiteral("a grocery list"), QStringLiteral("a grocery list")},
    };
    for (const auto& c : cases) {
        kit.show("/vault/2");
        ASSERT_TRUE(listed());
        ASSERT_TRUE(kit.waitFor([this] { return kit.find("vaultItem.copyUsername"); })) << c.name;
        kit.settle();
        kit.click(kit.find("vaultItem.copyUsername"));
        ASSERT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ada")) << c.name;
        if (!c.othersCopy.isEmpty())
            QGuiApplication::clipboard()->setText(c.othersCopy);
        kit.show("/vault");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.left) << c.name << ": well before its 30 seconds";
    }
}

// The delete button only asks: a click, Space or Enter opens the confirmation dialog, whose cancel
// sends nothing; its confirm sends one DELETE, and a failed one leaves the entry as it was.
TEST_F(VaultPagesTest, DeletingAnEntryAsksFirstThenReturnsAndAFailureLeavesItAsItWas)
{
    app.backend.server.on("DELETE", "/api/me/vault/items/2", testing::ScriptedReply::json(500, R"({"ok":false})"));
    kit.show("/vault");
    ASSERT_TRUE(listed());
    kit.router().push(QStringLiteral("/vault/2"));
    kit.settle();
    QQuickItem* remove = kit.find("vaultItem.delete");
    ASSERT_TRUE(remove);
    const auto dialogShown = [this] { return kit.find("vaultItem.deleteDialog") != nullptr; };
    const auto answer = [&](const char* button) {
        kit.click(kit.find(button));
        return kit.waitFor([&] { return !dialogShown(); });
    };

    kit.click(remove);
    ASSERT_TRUE(kit.waitFor(dialogShown));
    const QStringList shown = kit.visibleTexts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Delete this entry?")));
    EXPECT_TRUE(shown.contains(QStringLiteral("This entry will be permanently deleted from your vault.")));
    kit.gallery("vault", "item", "delete-dialog");
    ASSERT_TRUE(answer("confirmDialog.cancel"));
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        remove->forceActiveFocus();
        kit.press(key);
        ASSERT_TRUE(kit.waitFor(dialogShown)) << key;
        ASSERT_TRUE(answer("confirmDialog.cancel"));
    }
    kit.settle();
    EXPECT_TRUE(requests("DELETE").empty()) << "cancelled: nothing deleted";
    EXPECT_EQ(kit.router().location(), QStringLiteral("/vault/2"));

    kit.click(remove);
    ASSERT_TRUE(kit.waitFor(dialogShown));
    ASSERT_TRUE(answer("confirmDialog.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return requests("DELETE").size() == 1 && !remove->property("disabled").toBool(); }));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/vault/2"));
    EXPECT_FALSE(snackbar->showing()) << "no message";

    app.backend.server.on("DELETE", "/api/me/vault/items/2", testing::ScriptedReply::json(200, R"({"ok":true})"));
    kit.click(remove);
    ASSERT_TRUE(kit.waitFor(dialogShown));
    ASSERT_TRUE(answer("confirmDialog.confirm"));
    EXPECT_TRUE(kit.waitFor([&] { return kit.router().location() == QLatin1String("/vault"); }));
    EXPECT_EQ(requests("DELETE").size(), 2U);
}

TEST_F(VaultPagesTest, AnUnknownEntrySaysItIsGone)
{
    // An empty id (a trailing "/") is no entry either, not the list.
    for (const char* location : {"/vault/9", "/vault/"}) {
        SCOPED_TRACE(location);
        kit.show(location);
        ASSERT_TRUE(listed());
        kit.settle();
        EXPECT_EQ(kit.router().location(), QLatin1String(location));
        EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("Entry not found or deleted")));
        EXPECT_FALSE(kit.find("vaultItem.delete")->isVisible());
    }
    kit.gallery("vault", "item", "not-found", false);
}

// The vault's stored items as the back end answers a listing: sealed entries with their ids.
std::string listing(const std::vector<std::pair<qint64, SealedEntry>>& items)
{
    Json data = Json::array();
    for (const auto& [id, sealed] : items)
        data.push_back({{"id", id},
                        {"kind", "login"},
                        {"ciphertext", sealed.ciphertext.toStdString()},
                        {"iv", sealed.iv.toStdString()}});
    return Json{{"ok", true}, {"data", data}}.dump();
}

// A signed-in user adds a login, finds it by searching, opens it, looks at its password and
// deletes it; the back end keeps whatever the app sealed.
TEST(VaultJourneyTest, ASignedInUserAddsSearchesOpensAndDeletesAnEntry)
{
    testing::SignedInApp app;
    const auto crypto = std::make_shared<const VaultCrypto>();
    const std::pair<qint64, SealedEntry> github{
        1,
        crypto->encryptEntry(QStringLiteral("u1"), login("github.com", "octo@example.com", "correct horse", "strong"))};
    const std::pair<qint64, SealedEntry> bank{
        2, crypto->encryptEntry(QStringLiteral("u1"), login("bank.example", "ada", "hunter2", "medium"))};
    app.backend.server.on("GET", "/api/me/vault/items", testing::ScriptedReply::json(200, listing({github, bank})));
    testing::ScriptedReply created = testing::ScriptedReply::json(201, R"({"ok":true,"data":{"id":3}})");
    created.holdHead = true;
    app.backend.server.on("POST", "/api/me/vault/items", created);
    app.signIn();
    testing::JourneyKit kit(app.overrides({
        vaultClientProvider.overrideWithValue(
            std::make_shared<VaultClient>(app.baseUrl(), app.http, app.backend.clock)),
        vaultCryptoProvider.overrideWithValue(crypto),
    }));
    const auto shows = [&kit](const char* text) { return kit.visibleTexts().contains(QString::fromUtf8(text)); };

    kit.open(QStringLiteral("/vault"));
    ASSERT_TRUE(kit.waitFor([&] { return shows("Vault · 2"); }));
    EXPECT_TRUE(shows("github.com") && shows("bank.example"));

    // Add: the site has the focus, Tab goes on to the user name; the password is generated.
    kit.click(kit.find("vault.add"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("vaultAdd.save") != nullptr; }));
    kit.type(QStringLiteral("shop.example"));
    kit.press(Qt::Key_Tab);
    kit.type(QStringLiteral("me@shop.example"));
    const QString password = kit.find("vaultAdd.password")->property("text").toString();
    ASSERT_EQ(password.size(), 16);
    kit.click(kit.find("vaultAdd.save"));

    // The back end stores the sealed entry it received and lists it from then on.
    std::optional<testing::ReceivedRequest> post;
    ASSERT_TRUE(kit.waitFor([&] {
        for (const auto& request : app.serviceRequests())
            if (request.method == "POST")
                post = request;
        return post.has_value();
    }));
    const Json body = Json::parse(post->body);
    const SealedEntry stored{QString::fromStdString(body["ciphertext"]), QString::fromStdString(body["iv"])};
    app.backend.server.on("GET", "/api/me/vault/items",
                          testing::ScriptedReply::json(200, listing({github, bank, {3, stored}})));
    app.backend.server.release();
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QLatin1String("/vault") && shows("Vault · 3"); }));
    EXPECT_TRUE(shows("shop.example") && shows("me@shop.example"));

    // Search in capitals finds the new entry alone; the heading still counts all three.
    QQuickItem* search = kit.find("vault.search");
    kit.click(search);
    kit.type(QStringLiteral("SHOP"));
    EXPECT_EQ(kit.shownText(search), QStringLiteral("SHOP"));
    EXPECT_TRUE(search->isAncestorOf(kit.focusedItem())) << "typing keeps the focus in the field";
    ASSERT_TRUE(kit.waitFor([&] { return !shows("github.com"); }));
    EXPECT_TRUE(shows("shop.example"));
    EXPECT_FALSE(shows("bank.example"));
    EXPECT_TRUE(shows("Vault · 3"));

    // Open it by keyboard and reveal the password.
    kit.find("vault.entry.3")->forceActiveFocus();
    kit.press(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QLatin1String("/vault/3"); }));
    ASSERT_TRUE(kit.waitFor([&] { return shows("https://shop.example"); }));
    kit.settle();
    kit.click(kit.find("vaultItem.reveal"));
    EXPECT_TRUE(kit.visibleTexts().contains(password));

    // Delete, confirmed in its dialog: the back end forgets it and the list no longer has it.
    app.backend.server.on("DELETE", "/api/me/vault/items/3", testing::ScriptedReply::json(200, R"({"ok":true})"));
    app.backend.server.on("GET", "/api/me/vault/items", testing::ScriptedReply::json(200, listing({github, bank})));
    kit.click(kit.find("vaultItem.delete"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("confirmDialog.confirm") != nullptr; }));
    kit.click(kit.find("confirmDialog.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QLatin1String("/vault") && shows("Vault · 2"); }));
    EXPECT_FALSE(shows("shop.example"));
    int deletes = 0;
    for (const auto& request : app.serviceRequests())
        deletes += request.method == "DELETE" ? 1 : 0;
    EXPECT_EQ(deletes, 1);
}

}  // namespace
}  // namespace korvel
