/*
 * Runs the vault, mail, drive and agent clients against a scripted server and checks both how they
 * read replies and what they send. One table-driven test puts the same replies through a list call
 * of each client; the other tests take one client each. Those script their replies first, make the
 * calls, then compare the log from server.received() by index, so the order of the calls fixes the
 * meaning of each index. A scripted reply stays in place for repeated calls, and calls made after
 * a new one is set for the same method and path get the new one.
 */
#include "agent_client.h"
#include "drive_client.h"
#include "mail_client.h"
#include "vault_client.h"

#include "service_client_fixture.h"

#include <functional>

namespace korvel {
namespace {

using testing::failureOf;
using testing::ScriptedReply;
using testing::wait;

// The clients share the base fixture's URL, HTTP object and clock. Base classes are built before
// members, so baseUrl() is ready when these initialisers run.
class EnvelopeClientsTest : public testing::ServiceClientTest {
protected:
    VaultClient vault{baseUrl(), http, clock};
    MailClient mail{baseUrl(), http, clock};
    DriveClient drive{baseUrl(), http, clock};
    AgentClient agents{baseUrl(), http, clock};
};

// The envelope convention, run through the list call of each of the four clients.
TEST_F(EnvelopeClientsTest, EnvelopeConvention)
{
    // Ok means the call returns an empty list. The others name the exception expected:
    // KorvelApiException, KorvelTransportException or DataFormatError.
    enum class Outcome { Ok, Api, Transport, Format };
    // The brackets balance, so the text is well-formed and depth alone gets it refused. It must
    // stay a named variable: the table row keeps just the pointer from c_str().
    const std::string deep = std::string(json::kMaxDepth + 1, '[') + std::string(json::kMaxDepth + 1, ']');
    // A JSON false in "ok" fails a call even under status 200, while 0 and "false" do not. An
    // empty body is judged by its status, so an empty 404 is an API error, but a non-empty body
    // that can't be parsed is a transport error whatever its status. An "error" that isn't an
    // object falls back to defaults, yet a numeric "message" inside one is a format error. 1e400
    // counts as malformed because a double ends near 1.8e308.
    const struct {
        const char* name;
        int status;
        const char* body;
        Outcome outcome;
        // For Api rows this is the whole expected title. For Transport rows it is the start of the
        // message, and the URL is appended when comparing.
        std::string title = {};
        // Read for Api rows alone; "internal" is what the client reports when the reply gives no
        // code.
        std::string code = {};
    } cases[] = {
        {"ok with a list", 200, R"({"ok": true, "data": ["skipped", 1]})", Outcome::Ok},
        {"empty 200", 200, "", Outcome::Ok},
        {"array body", 200, "[1, 2]", Outcome::Ok},
        {"ok 0 is not false", 200, R"({"ok": 0})", Outcome::Ok},
        {"ok text false is not false", 200, R"({"ok": "false"})", Outcome::Ok},
        {"204", 204, "", Outcome::Ok},
        {"ok false under 200", 200, R"({"ok": false, "error": {"message": "Nope"}})", Outcome::Api, "Nope", "internal"},
        {"error object", 403, R"({"ok": false, "error": {"message": "Denied", "code": "forbidden"}})", Outcome::Api,
         "Denied", "forbidden"},
        {"bad request", 400, R"({"ok": false, "error": {"message": "Bad input", "code": "validation"}})", Outcome::Api,
         "Bad input", "validation"},
        {"error without message", 422, R"({"error": {"code": "invalid"}})", Outcome::Api, "HTTP 422", "invalid"},
        {"error not an object", 500, R"({"error": "boom"})", Outcome::Api, "HTTP 500", "internal"},
        {"404 empty", 404, "", Outcome::Api, "HTTP 404", "internal"},
        {"HTML error page", 502, "<html>bad gateway</html>", Outcome::Transport, "malformed body from "},
        {"unparsable 200", 200, "{\"ok\": tru", Outcome::Transport, "malformed body from "},
        {"error message of the wrong type", 422, R"({"error": {"message": 5}})", Outcome::Format},
        {"a number beyond a double", 200, R"({"ok": true, "data": {"n": 1e400}})", Outcome::Transport,
         "malformed body from "},
        {"nesting deeper than any answer", 200, deep.c_str(), Outcome::Transport, "malformed body from "},
    };
    // Each lambda reduces a differently typed list to its size so that one loop can check them.
    // The captured this lives in the closure, not in the coroutine frame, so the closures must
    // outlive their tasks; this array does.
    const struct {
        const char* path;
        std::function<QCoro::Task<std::size_t>()> call;
    } clients[] = {
        {"/api/me/vault/items", [this]() -> QCoro::Task<std::size_t> { co_return (co_await vault.list("t")).size(); }},
        {"/api/me/mail/aliases",
         [this]() -> QCoro::Task<std::size_t> { co_return (co_await mail.aliases("t")).size(); }},
        {"/api/me/drive/volumes",
         [this]() -> QCoro::Task<std::size_t> { co_return (co_await drive.volumes("t")).size(); }},
        {"/api/me/agents", [this]() -> QCoro::Task<std::size_t> { co_return (co_await agents.list("t")).size(); }},
    };
    for (const auto& client : clients) {
        for (const auto& c : cases) {
            // The assertions below are shared by the whole table, so a failure needs the path and
            // case name to be traceable.
            SCOPED_TRACE(std::string(client.path) + ": " + c.name);
            // Set before the call in each round, or the client would get the previous case's
            // reply.
            server.on("GET", client.path, ScriptedReply::json(c.status, c.body));
            switch (c.outcome) {
            case Outcome::Ok:
                // Zero also holds for the row with data, because "skipped" and 1 are not objects
                // and are left out of the list.
                EXPECT_EQ(wait(client.call()), 0u);
                break;
            case Outcome::Api:
                // The check keeps the lines below from dereferencing an empty result.
                if (const auto error = failureOf<KorvelApiException>(client.call())) {
                    // The problem carries the HTTP status as received, so the "ok": false row
                    // expects 200 here.
                    EXPECT_EQ(error->problem().status, c.status);
                    EXPECT_EQ(error->problem().title.toStdString(), c.title);
                    EXPECT_EQ(error->problem().code.toStdString(), c.code);
                    EXPECT_EQ(error->problem().type, "about:blank");
                    EXPECT_EQ(error->problem().detail, std::nullopt);
                }
                break;
            case Outcome::Transport:
                if (const auto error = failureOf<KorvelTransportException>(client.call())) {
                    // For /api/me/agents this is "malformed body from " followed by the full URL
                    // of that path.
                    EXPECT_EQ(error->message().toStdString(), c.title + urlOf(client.path));
                    // The parse failure must stay attached as the cause.
                    EXPECT_TRUE(error->cause());
                }
                break;
            case Outcome::Format:
                static_cast<void>(failureOf<DataFormatError>(client.call()));
                break;
            }
        }
    }
}

TEST_F(EnvelopeClientsTest, VaultRequests)
{
    // The text "x" is skipped, so two items remain and items[1] is the object with id 2.
    server.on("GET", "/api/me/vault/items",
              ScriptedReply::json(200, R"({"ok": true, "data": [{"id": 1, "kind": "login"}, "x", {"id": 2}]})"));
    server.on("POST", "/api/me/vault/items",
              ScriptedReply::json(201, R"({"ok": true, "data": {"id": 3, "ciphertext": "Yw=="}})"));
    server.on("DELETE", "/api/me/vault/items/17", ScriptedReply::json(204, ""));

    const auto items = wait(vault.list("tok"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].id, 2);
    EXPECT_EQ(wait(vault.create("tok", "Yw==", "bm9uY2U=")).id, 3);
    wait(vault.deleteItem("tok", 17));

    // Read before the failing calls at the end, which send requests of their own.
    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 3u);
    // The comparison is on exact text, so member order matters. The caller passed just the
    // ciphertext and iv; the client added the kind.
    EXPECT_EQ(seen[1].body, R"({"kind":"login","ciphertext":"Yw==","iv":"bm9uY2U="})");
    EXPECT_EQ(seen[2].method, "DELETE");
    EXPECT_EQ(seen[2].path, "/api/me/vault/items/17");
    EXPECT_EQ(seen[2].body, "");
    // The headers are the same for GET, POST and DELETE, so even the DELETE with an empty body
    // declares a JSON content type.
    for (const auto& request : seen) {
        EXPECT_EQ(request.header("Authorization"), "Bearer tok");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "application/json");
    }

    // Creating needs an object back: a success without data, which a list call reads as empty, is
    // a format error here.
    server.on("POST", "/api/me/vault/items", ScriptedReply::json(200, R"({"ok": true})"));
    static_cast<void>(failureOf<DataFormatError>(vault.create("tok", "c", "i")));
    // An object without an id fails the whole list, whereas an entry that isn't an object is
    // merely skipped.
    server.on("GET", "/api/me/vault/items", ScriptedReply::json(200, R"({"data": [{"id": 1}, {"kind": "login"}]})"));
    static_cast<void>(failureOf<DataFormatError>(vault.list("tok")));
}

TEST_F(EnvelopeClientsTest, MailRequests)
{
    server.on("GET", "/api/me/mail/messages",
              ScriptedReply::json(200, R"({"data": [{"id": "m1"}], "meta": {"total": 1}})"));
    // There is no data here, and the overview then comes back with defaults, hence the empty
    // domain below.
    server.on("GET", "/api/me/mail", ScriptedReply::json(200, R"({"ok": true})"));
    // The server is scripted with the decoded path, while the log keeps the encoded one,
    // "id%2Fwith%20slash". Without encoding, the slash in the id would split it into two path
    // segments.
    server.on("GET", "/api/me/mail/messages/id/with slash", ScriptedReply::json(200, R"({"data": {"subject": "Hi"}})"));
    server.on("POST", "/api/me/mail/aliases", ScriptedReply::json(201, R"({"data": {"id": "a1"}})"));
    // A null data member is accepted for an update and gives an alias with an empty id.
    server.on("PATCH", "/api/me/mail/aliases/a1", ScriptedReply::json(200, R"({"data": null})"));
    server.on("DELETE", "/api/me/mail/aliases/a1", ScriptedReply::json(200, R"({"ok": true})"));
    server.on("POST", "/api/me/mail/send", ScriptedReply::json(200, R"({"data": {"sent_today": 3}})"));

    EXPECT_EQ(wait(mail.messages("tok")).messages.size(), 1u);
    static_cast<void>(wait(mail.messages("tok", "outbound")));
    EXPECT_EQ(wait(mail.overview("tok")).domain, "");
    EXPECT_EQ(wait(mail.message("tok", "id/with slash")).subject, "Hi");
    // On create, a missing label and an empty forward address are both left out of the body, which
    // then holds the type alone.
    static_cast<void>(wait(mail.createAlias("tok", "random", std::nullopt, "")));
    static_cast<void>(wait(mail.createAlias("tok", "custom", "Shops", "me@example.org")));
    // An update treats the same two values differently: the missing label is sent as null and the
    // empty address as "", so both reach the server.
    EXPECT_EQ(wait(mail.updateAlias("tok", "a1", std::nullopt, "", true)).id, "");
    wait(mail.deleteAlias("tok", "a1"));
    EXPECT_EQ(wait(mail.send("tok", "a1", "you@example.org", "Hi", "Body")).sentToday, 3);

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 9u);
    // Page 1 and 20 per page are the client's defaults; a direction is appended only when given.
    EXPECT_EQ(seen[0].query, "page=1&per_page=20");
    EXPECT_EQ(seen[1].query, "page=1&per_page=20&direction=outbound");
    EXPECT_EQ(seen[3].path, "/api/me/mail/messages/id%2Fwith%20slash");
    EXPECT_EQ(seen[4].body, R"({"type":"random"})");
    EXPECT_EQ(seen[5].body, R"({"type":"custom","label":"Shops","forward_to":"me@example.org"})");
    EXPECT_EQ(seen[6].method, "PATCH");
    EXPECT_EQ(seen[6].body, R"({"label":null,"forward_to":"","active":true})");
    EXPECT_EQ(seen[7].method, "DELETE");
    EXPECT_EQ(seen[8].body, R"({"from_alias":"a1","to":"you@example.org","subject":"Hi","body":"Body"})");

    // Absent data gives defaults, but a list where an object belongs is refused.
    server.on("GET", "/api/me/mail", ScriptedReply::json(200, R"({"data": [1]})"));
    static_cast<void>(failureOf<DataFormatError>(mail.overview("tok")));
}

TEST_F(EnvelopeClientsTest, DriveRequests)
{
    server.on("GET", "/api/me/drive/files", ScriptedReply::json(200, R"({"data": [{"id": 1, "on_node": true}]})"));
    server.on("POST", "/api/me/drive/volumes", ScriptedReply::json(201, R"({"data": {"id": 3, "name": "Docs"}})"));
    // The reply names no method, so the POST expected below is the default.
    server.on("POST", "/api/me/drive/files/upload-url",
              ScriptedReply::json(200, R"({"data": {"upload_url": "https://s/u"}})"));
    server.on("GET", "/api/me/drive/files/5/download-url",
              ScriptedReply::json(200, R"({"data": {"download_url": "https://s/d"}})"));
    server.on("POST", "/api/me/drive/shares", ScriptedReply::json(201, R"({"data": {"token": "tk", "share_id": 8}})"));
    server.on("DELETE", "/api/me/drive/volumes/3", ScriptedReply::json(204, ""));
    server.on("DELETE", "/api/me/drive/files/5", ScriptedReply::json(204, ""));

    EXPECT_TRUE(wait(drive.files("tok", 3)).at(0).onNode);
    // 5LL << 30 is 5 * 1073741824 = 5368709120 bytes. The LL matters, since the result doesn't fit
    // in a 32-bit int.
    EXPECT_EQ(wait(drive.createVolume("tok", "Docs", 5LL << 30)).name, "Docs");
    EXPECT_EQ(wait(drive.uploadUrl("tok", 3)).method, "POST");
    EXPECT_EQ(wait(drive.downloadUrl("tok", 5)).downloadUrl, "https://s/d");
    EXPECT_EQ(wait(drive.createShare("tok", 5)).token, "tk");
    wait(drive.deleteVolume("tok", 3));
    wait(drive.deleteFile("tok", 5));

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].query, "volume_id=3");
    EXPECT_EQ(seen[1].body, R"({"name":"Docs","quota_bytes":5368709120,"kind":"managed"})");
    // The "/" path, like the "managed" kind above and the 7 days below, is filled in by the client
    // when the caller leaves it out.
    EXPECT_EQ(seen[2].body, R"({"volume_id":3,"path":"/"})");
    EXPECT_EQ(seen[4].body, R"({"file_id":5,"days":7})");
    EXPECT_EQ(seen[5].path, "/api/me/drive/volumes/3");
    EXPECT_EQ(seen[6].path, "/api/me/drive/files/5");

    // A token alone isn't enough: without share_id the reply is refused.
    server.on("POST", "/api/me/drive/shares", ScriptedReply::json(201, R"({"data": {"token": "tk"}})"));
    static_cast<void>(failureOf<DataFormatError>(drive.createShare("tok", 5)));
}

TEST_F(EnvelopeClientsTest, AgentRequests)
{
    server.on("POST", "/api/me/agents", ScriptedReply::json(201, R"({"data": {"id": 9, "token": "agent-secret"}})"));
    server.on("PATCH", "/api/me/agents/9", ScriptedReply::json(200, R"({"data": {"id": 9, "active": false}})"));
    server.on("DELETE", "/api/me/agents/9", ScriptedReply::json(204, ""));

    // The scopes go out in the order given, and 500 is sent as cents.
    EXPECT_EQ(wait(agents.create("tok", "bot", {"vault", "mail"}, 500)).token, "agent-secret");
    EXPECT_FALSE(wait(agents.update("tok", 9, false)).active);
    wait(agents.destroy("tok", 9));

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].body, R"({"name":"bot","scopes":["vault","mail"],"spend_cap_cents":500})");
    EXPECT_EQ(seen[1].method, "PATCH");
    EXPECT_EQ(seen[1].path, "/api/me/agents/9");
    // Just the changed member is sent; no name, scopes or cap go along with it.
    EXPECT_EQ(seen[1].body, R"({"active":false})");
    EXPECT_EQ(seen[2].method, "DELETE");

    // The first agent is valid, yet the second one's missing id fails the whole call.
    server.on("GET", "/api/me/agents", ScriptedReply::json(200, R"({"data": [{"id": 1}, {"name": "no id"}]})"));
    static_cast<void>(failureOf<DataFormatError>(agents.list("tok")));
}

}  // namespace
}  // namespace korvel
