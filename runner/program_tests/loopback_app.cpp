// The app in the program's own window, signed in, against a back end on loopback that holds one
// account's data: its identity and sessions, its profile and devices (one other signed in), two
// vault entries sealed for it, the eSIM catalogue, an active eSIM and one not yet installed, mail
// aliases, a support ticket and two agents; creating or deleting an alias, sending a ticket and
// signing the other device out change what later reads get. For tests that read the running app from outside
// as a screen reader does, on the screens only a signed-in user reaches; the program itself only
// ever speaks to the maker's hosts.
#include "app/korvel_app.h"
#include "app/page_preload.h"
#include "desktop_identity.h"
#include "features/esim/application/esim_flag.h"
#include "features/vault/application/vault_providers.h"
#include "features/vault/data/vault_crypto.h"
#include "main_window.h"
#include "platform/fonts.h"
#include "uncaught_errors.h"

#include "kit/app/signed_in_start.h"
#include "kit/flag_picture.h"
#include "kit/loopback_server.h"

#include <QGuiApplication>
#include <QQmlEngine>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace korvel;
using testing::ScriptedReply;

constexpr char kUser[] =
    R"({"id":"u1","email":"ada@example.com","email_verified":true,"provider":"magic_link","locale":"en",
    "created_at":"2025-03-04T05:06:07Z","full_name":"Ada Lovelace","last_active_at":"2026-12-14T11:15:00Z"})";
constexpr char kSignInSessions[] = R"({"sessions":[
    {"id":"s1","device":{"id":"d1","platform":"linux","model":"ThinkPad","app_version":"2.3.0"},
     "created_at":"2026-01-01T00:00:00Z","last_seen_at":"2026-12-14T11:59:40Z","is_current":true}]})";
constexpr char kProfile[] = R"({"email":"ada@example.com","firstname":"Ada","lastname":"Lovelace"})";
// The counts are written out, not worked out: two rows make active_count 2, and the one row
// without is_current makes other_count 1. An added row needs both kept in step.
constexpr char kDevices[] = R"({"data":[
    {"sid":"s1","label":"ThinkPad","country":"de","last_seen_at":"2026-12-14T11:59:00Z","is_current":true},
    {"sid":"s2","label":"iPad","country":"se","last_seen_at":"2026-12-13T08:00:00Z"}],
    "active_count":2,"other_count":1})";
// What the device list reads once s2 is signed out: only the current session is left, so the
// counts drop from 2 and 1 to 1 and 0.
constexpr char kDevicesLeft[] = R"({"data":[
    {"sid":"s1","label":"ThinkPad","country":"de","last_seen_at":"2026-12-14T11:59:00Z","is_current":true}],
    "active_count":1,"other_count":0})";
// Each amount stands twice and must agree, as 1200 cents and "$12.00"; likewise 5120 MB is 5 ×
// 1024, labelled "5 GB". The Orca tests look for the shown price and for one plan in Europe.
constexpr char kCatalogue[] = R"({"plans":[
    {"id":"fr-5","plan_code":"FR5","name":"France 5 GB","countries":["FR"],"group_name":"Europe","data_mb":5120,
     "data_label":"5 GB","validity_days":30,"amount_cents":1200,"price_display":"$12.00"},
    {"id":"jp-3","plan_code":"JP3","name":"Japan 3 GB","countries":["JP"],"group_name":"Asia","data_mb":3072,
     "data_label":"3 GB","validity_days":7,"amount_cents":900,"price_display":"$9.00"}]})";
// Builds the eSIM's paths in serveAccount, so it must equal the iccid inside kEsim; kNewIccid and
// kNewEsim are tied in the same way.
constexpr char kIccid[] = "8988247000001234567";
// A bare object without a "data" envelope, because serveAccount puts the same text both into the
// list and into the single eSIM's reply.
constexpr char kEsim[] = R"({"iccid":"8988247000001234567","state":"active","country":"JP",
    "planName":"Japan 7 Days 3GB","dataLabel":"3 GB","lpa":"LPA:1$smdp.example$CODE-1"})";
constexpr char kNewIccid[] = "8988247000007654321";
constexpr char kNewEsim[] = R"({"iccid":"8988247000007654321","state":"pending","country":"FR",
    "planName":"France 5 GB","dataLabel":"5 GB","lpa":"LPA:1$smdp.example$CODE-2"})";
constexpr char kMail[] = R"({"ok":true,"data":{"domain":"m.io","alias_count":1,"alias_limit":10,"sent_today":0,
    "daily_send_limit":50,"storage_used_bytes":0,"alias_types":["random","custom"]}})";
// Serves twice: as the list at the start, and as the list again after a2 is deleted.
constexpr char kAliases[] = R"({"ok":true,"data":[
    {"id":"a1","address":"shop@m.io","local_part":"shop","label":"Shops","active":true,"inbound_count":3}]})";
// The id a2 is the one the creation reply gives and the DELETE route names; all three must match
// for an alias to be made and then deleted.
constexpr char kAliasesGrown[] = R"({"ok":true,"data":[
    {"id":"a1","address":"shop@m.io","local_part":"shop","label":"Shops","active":true,"inbound_count":3},
    {"id":"a2","address":"k7q2@m.io","local_part":"k7q2","active":true,"inbound_count":0}]})";
constexpr char kTickets[] = R"({"data":[
    {"id":12,"subject":"VPN drops every hour","status":"open","created_at":"2026-11-28 09:12"}]})";
constexpr char kTicketsGrown[] = R"({"data":[
    {"id":13,"subject":"Help","status":"open","created_at":"2026-12-14 12:00"},
    {"id":12,"subject":"VPN drops every hour","status":"open","created_at":"2026-11-28 09:12"}]})";
constexpr char kThread[] = R"({"data":{"id":12,"subject":"VPN drops every hour","status":"open",
    "body":"The tunnel drops every hour on the hour.","created_at":"2026-11-28 09:12","replies":[
    {"author_type":"staff","author_name":"Ana","body":"Which server are you on?","created_at":"2026-11-28 10:02"}]}})";
constexpr char kAgents[] = R"({"ok":true,"data":[
    {"id":3,"name":"Travel bot","scopes":["vault"],"spend_cap_cents":20000,"spent_cents":1250,"active":true},
    {"id":4,"name":"Inbox helper","scopes":[],"spend_cap_cents":0,"spent_cents":0,"active":false}]})";

// The vault's entries, sealed for "u1" as the app seals them.
std::string vaultItems(const VaultCrypto& crypto)
{
    // Each inner pair becomes a key and its value, so each login is one JSON object, sealed whole
    // further down.
    const Json logins[] = {
        {{"site", "github.com"},
         {"username", "ada@example.com"},
         {"password", "correct horse battery"},
         {"strength", "strong"}},
        {{"site", "bank.example"}, {"username", "ada"}, {"password", "hunter2"}, {"strength", "medium"}},
    };
    Json items = Json::array();
    qint64 id = 1;
    for (const Json& login : logins) {
        // Site, username, password and strength travel only inside the ciphertext; the reply shows
        // just the id, counted from 1, and the kind in the clear. The iv goes along because the
        // entry cannot be opened without it.
        const SealedEntry sealed = crypto.encryptEntry(QStringLiteral("u1"), login);
        items.push_back({{"id", id++},
                         {"kind", "login"},
                         {"ciphertext", sealed.ciphertext.toStdString()},
                         {"iv", sealed.iv.toStdString()}});
    }
    return Json{{"ok", true}, {"data", items}}.dump();
}

// Replies are fixed texts, whatever a request's body says. A write changes later reads only where
// its reply carries a `then`, which names the read and its new answer; a new write that should
// show in a list needs one too.
void serveAccount(testing::LoopbackServer& server, const VaultCrypto& crypto)
{
    server.on("GET", "/api/auth/me", ScriptedReply::json(200, kUser));
    server.on("GET", "/api/auth/sessions", ScriptedReply::json(200, kSignInSessions));
    server.on("POST", "/api/auth/logout", ScriptedReply::json(200, "{}"));
    server.on("GET", "/api/me/profile", ScriptedReply::json(200, kProfile));
    server.on("GET", "/api/me/devices", ScriptedReply::json(200, kDevices));
    server.on("DELETE", "/api/me/devices/s2",
              ScriptedReply::json(200, R"({"ok":true})")
                  .then("GET", "/api/me/devices", ScriptedReply::json(200, kDevicesLeft)));
    server.on("POST", "/api/me/devices", ScriptedReply::json(201, R"({"data":{"id":"s1"}})"));
    server.on("GET", "/api/me/vault/items", ScriptedReply::json(200, vaultItems(crypto)));

    server.on("GET", "/api/esim/catalog", ScriptedReply::json(200, kCatalogue));
    server.on("GET", "/api/me/esim",
              ScriptedReply::json(200, std::string(R"({"data":[)") + kEsim + "," + kNewEsim + "]}"));
    // std::pair deduces plain const char* from the arrays here. That matters because kEsim and
    // kNewEsim differ in length, and the braced list needs both pairs to be of one type.
    for (const auto& [iccid, owned] : {std::pair{kIccid, kEsim}, std::pair{kNewIccid, kNewEsim}}) {
        const std::string esim = std::string("/api/me/esim/") + iccid;
        server.on("GET", esim, ScriptedReply::json(200, std::string(R"({"data":)") + owned + "}"));
        server.on("GET", esim + "/usage", ScriptedReply::json(200, R"({"data":{}})"));
        // Both eSIMs offer this same top-up. The body is two raw literals that the compiler joins,
        // so the comma between the fields sits at the end of the first.
        server.on("GET", esim + "/topups",
                  ScriptedReply::json(200,
                                      R"({"data":[{"id":"tp-1","plan_code":"TP1","name":"Japan +1 GB",)"
                                      R"("data_mb":1024,"validity_days":7,"price_display":"$4.50"}]})"));
    }
    server.on("POST", "/api/esim/orders",
              ScriptedReply::json(200, R"({"checkout_url":"https://checkout.example/c/1","publishable_key":"pk_1"})"));
    server.on("GET", "/api/me/mail", ScriptedReply::json(200, kMail));
    server.on("GET", "/api/me/mail/aliases", ScriptedReply::json(200, kAliases));
    server.on("GET", "/api/me/mail/messages", ScriptedReply::json(200, R"({"ok":true,"data":[]})"));
    server.on("POST", "/api/me/mail/aliases",
              ScriptedReply::json(201, R"({"ok":true,"data":{"id":"a2","address":"k7q2@m.io"}})")
                  .then("GET", "/api/me/mail/aliases", ScriptedReply::json(200, kAliasesGrown)));
    server.on("DELETE", "/api/me/mail/aliases/a2",
              ScriptedReply::json(200, R"({"ok":true})")
                  .then("GET", "/api/me/mail/aliases", ScriptedReply::json(200, kAliases)));

    server.on("GET", "/api/me/tickets", ScriptedReply::json(200, kTickets));
    server.on("GET", "/api/me/tickets/12", ScriptedReply::json(200, kThread));
    server.on("POST", "/api/me/tickets",
              ScriptedReply::json(201, R"({"data":{"id":13,"subject":"Help","status":"open"}})")
                  .then("GET", "/api/me/tickets", ScriptedReply::json(200, kTicketsGrown)));

    server.on("GET", "/api/me/agents", ScriptedReply::json(200, kAgents));
    server.on("POST", "/api/me/agents",
              ScriptedReply::json(201,
                                  R"({"ok":true,"data":{"id":5,"name":"bot","scopes":["vault"],)"
                                  R"("spend_cap_cents":20000,"active":true,"token":"agt_live_5"}})"));

    // One picture stands for both flags. The codes are the catalogue's countries, FR and JP, in
    // lower case; a plan for another country needs its own route here.
    const std::string flag = testing::flagPng();
    for (const char* code : {"fr", "jp"})
        server.on("GET", std::string("/w160/") + code + ".png",
                  ScriptedReply{200, {{"Content-Type", "image/png"}}, flag});
}

}  // namespace

// Locals are destroyed in reverse order, so their order here matters: the app goes before the
// window whose messenger it was given, and the server outlasts both.
int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // Qt derives the default places for settings and application data from these two names, so
    // they are set before anything could ask for them.
    application.setApplicationName(QStringLiteral("Korvel"));
    application.setOrganizationName(QStringLiteral("Korvel"));

    testing::LoopbackServer server;
    // One instance both seals the served entries and, through vaultCryptoProvider, works in the
    // app.
    const auto crypto = std::make_shared<const VaultCrypto>();
    serveAccount(server, *crypto);

    auto window = runner::MainWindow::load(runner::WindowDescription::fromResource());
    runner::applyDesktopIdentity(*window);
    engine::EngineView& view = *window->engineView();
    QQmlEngine& engine = view.qmlEngine();
    engine.addImportPath(QStringLiteral("qrc:/"));
    // An optional, so that the start can drop it as soon as the root item is in the view, while
    // the engine it was given lives on.
    std::optional<PagePreload> preload(std::in_place, engine);
    loadBundledFonts();

    testing::SignedInStart signedIn(server.url(QStringLiteral("/api")), QStringLiteral("ada@example.com"));
    std::unique_ptr<KorvelApp> app;

    // The app's own start, with the back end swapped.
    const auto start = [&]() -> QCoro::Task<> {
        // The messenger belongs to the view. This shared_ptr has an empty owner and so only points
        // at it: it never deletes it and does not keep it alive, which leaves the view to outlive
        // its users.
        std::vector<Override> overrides = co_await signedIn.overrides(
            std::shared_ptr<engine::ChannelMessenger>(std::shared_ptr<void>(), &view.messenger()));
        // The flag routes lie outside /api, so their host is given apart from the address signedIn
        // holds.
        overrides.push_back(esimFlagHostProvider.overrideWithValue(server.url(QString())));
        overrides.push_back(vaultCryptoProvider.overrideWithValue(crypto));
        app = std::make_unique<KorvelApp>(std::move(overrides));
        view.setRootItem(app->createRootItem(engine));
        preload.reset();
    };
    window->show();
    // Not awaited: whatever is left after a suspension goes on inside exec() below. The coroutine
    // reaches its captures through the lambda object, so `start` has to stay a named local that
    // lives past the loop; a temporary would leave them dangling.
    detach(start());
    const int status = QGuiApplication::exec();
    // The root goes before the app whose view models it shows.
    view.setRootItem(nullptr);
    return status;
}
