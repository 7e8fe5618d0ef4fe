/*
 * Runs the mail providers, the alias and send actions, the HTML-to-text conversion and the compose
 * check against expected results. The provider tests read through a container whose mail client
 * talks to a scripted server, then judge the outcome by the requests that server recorded. A test
 * therefore scripts an answer first, triggers a read or an action, waits for it and only then
 * compares. Cached provider results and the request log carry over between the cases of one test,
 * which is why loops compare counts taken before and after. The conversion and compose tests are
 * plain tables that need neither server nor session.
 */
#include "features/mail/application/mail_compose.h"
#include "features/mail/application/mail_providers.h"
#include "features/mail/data/mail_plain_text.h"

#include "signed_in_app.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::ScriptedReply;

const std::string kAlias = R"({"ok":true,"data":{"id":"a1","address":"x@m.io","local_part":"x","active":true}})";
// Served with status 429 as well as with status 200, because a refusal has to be noticed from the
// envelope's ok flag even when the HTTP status reports success.
const std::string kRefused = R"({"ok":false,"error":{"code":"mail.limit","message":"Alias limit reached"}})";

// The members depend on their order: the client is built from the app, and the container from
// both, so the app must be declared first and is destroyed last. The fixture starts signed out; a
// test that needs a session calls signIn itself.
class MailProvidersTest : public ::testing::Test {
protected:
    // Only the three list reads are scripted here. A test that posts, patches or deletes adds its
    // own answer, which is kept apart from a GET on the same path by the method.
    void SetUp() override
    {
        auto& server = app.backend.server;
        server.on("GET", "/api/me/mail",
                  ScriptedReply::json(200, R"({"ok":true,"data":{"domain":"m.io","sent_today":1}})"));
        server.on("GET", "/api/me/mail/aliases",
                  ScriptedReply::json(200, R"({"ok":true,"data":[{"id":"a1","active":true}]})"));
        server.on("GET", "/api/me/mail/messages", ScriptedReply::json(200, R"({"ok":true,"data":[{"id":"m1"}]})"));
    }

    // Callers dereference the returned pointer inside the same expression that waits. That
    // temporary lives until the full expression ends, so the actions object outlasts the coroutine
    // that runs on it.
    [[nodiscard]] std::shared_ptr<MailActions> actions() { return container.read(mailActionsProvider); }
    // Reads every list once so a later invalidation shows as a new request.
    void loadLists()
    {
        static_cast<void>(testing::wait(container.future(mailOverviewProvider)));
        static_cast<void>(testing::wait(container.future(mailAliasesProvider)));
        for (const char* key : {kMailDirectionAll, kMailDirectionInbound, kMailDirectionOutbound})
            static_cast<void>(testing::wait(container.future(mailMessagesProvider(QLatin1String(key)))));
    }

    testing::SignedInApp app;
    std::shared_ptr<MailClient> client = std::make_shared<MailClient>(app.baseUrl(), app.http, app.backend.clock);
    // Replacing the client provider sends every request of the providers under test to the
    // scripted server.
    ProviderContainer container{app.overrides({mailClientProvider.overrideWithValue(client)})};
};

// The server would answer these reads with data, so empty results together with an empty request
// log show that the providers decide on the session before they touch the network.
TEST_F(MailProvidersTest, SignedOutValuesNeedNoRequest)
{
    EXPECT_EQ(testing::wait(container.future(mailOverviewProvider)), std::nullopt);
    EXPECT_TRUE(testing::wait(container.future(mailAliasesProvider)).empty());
    for (const char* key : {kMailDirectionAll, kMailDirectionInbound, kMailDirectionOutbound})
        EXPECT_TRUE(testing::wait(container.future(mailMessagesProvider(QLatin1String(key)))).messages.empty()) << key;
    EXPECT_TRUE(app.serviceRequests().empty());

    // A single message has no natural empty value, so this provider throws where the lists return
    // nothing. An exception of another type would not be caught here and would fail the test.
    try {
        static_cast<void>(testing::wait(container.future(mailMessageProvider(QStringLiteral("m1")))));
        FAIL() << "read while signed out";
    } catch (const SignedOutException&) {
    }
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(MailProvidersTest, SigningInRecomputesTheLists)
{
    // Keeping the subscription in a variable leaves the provider with a listener while the session
    // changes.
    const auto listening = container.listen(mailAliasesProvider, [](const auto&) {});
    EXPECT_TRUE(testing::wait(container.future(mailAliasesProvider)).empty());
    app.signIn();
    // Nothing invalidates the provider between sign-in and this read, so the new value has to come
    // from the provider's own dependence on the session.
    const auto aliases = testing::wait(container.future(mailAliasesProvider));
    ASSERT_EQ(aliases.size(), 1u);
    EXPECT_EQ(aliases[0].id, QStringLiteral("a1"));
    // The signed-out read sent nothing, so entry 0 is the request made after sign-in and must
    // already carry the new session's token.
    EXPECT_EQ(app.serviceRequests().at(0).header("Authorization"), "Bearer a1");
}

// The key for all directions leaves the direction parameter out altogether, while the other two
// append it after the paging parameters.
TEST_F(MailProvidersTest, DirectionKeysBecomeTheQuery)
{
    struct Case {
        const char* key;
        const char* query;
    };
    const Case cases[] = {
        {kMailDirectionAll, "page=1&per_page=20"},
        {kMailDirectionInbound, "page=1&per_page=20&direction=inbound"},
        {kMailDirectionOutbound, "page=1&per_page=20&direction=outbound"},
    };
    app.signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The log grows across the cases, so each one measures from its own start: the first goes
        // from 0 to 1, the second from 1 to 2. A growth of 2 would mean the repeated read missed
        // the cache.
        const std::size_t before = app.serviceRequests().size();
        static_cast<void>(testing::wait(container.future(mailMessagesProvider(QLatin1String(c.key)))));
        // A second read is served from the cached page.
        static_cast<void>(testing::wait(container.future(mailMessagesProvider(QLatin1String(c.key)))));
        const auto sent = app.serviceRequests();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().query, c.query);
    }
}

// Pins down which optional values reach the server. A label of nullopt is left out, but an empty
// label is sent as "", so the two are not interchangeable. For the forward address on create,
// nullopt and an empty string both leave the key out.
TEST_F(MailProvidersTest, AliasRequestBodies)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<MailAlias>(MailActions&)> run;
        const char* method;
        const char* path;
        const char* body;
    };
    const Case cases[] = {
        {"create, nothing optional", [](MailActions& a) { return a.createAlias("temp", std::nullopt, std::nullopt); },
         "POST", "/api/me/mail/aliases", R"({"type":"temp"})"},
        {"create, empty forward address", [](MailActions& a) { return a.createAlias("temp", std::nullopt, QString()); },
         "POST", "/api/me/mail/aliases", R"({"type":"temp"})"},
        {"create, empty label is sent",
         [](MailActions& a) { return a.createAlias("perm", QString(), QStringLiteral("me@x.io")); }, "POST",
         "/api/me/mail/aliases", R"({"type":"perm","label":"","forward_to":"me@x.io"})"},
        {"update, no forward address",
         [](MailActions& a) { return a.updateAlias("a1", QString(), std::nullopt, false); }, "PATCH",
         "/api/me/mail/aliases/a1", R"({"label":"","active":false})"},
        {"update, everything",
         [](MailActions& a) { return a.updateAlias("a1", "Shop", QStringLiteral("me@x.io"), true); }, "PATCH",
         "/api/me/mail/aliases/a1", R"({"label":"Shop","forward_to":"me@x.io","active":true})"},
    };
    app.signIn();
    app.backend.server.on("POST", "/api/me/mail/aliases", ScriptedReply::json(201, kAlias));
    app.backend.server.on("PATCH", "/api/me/mail/aliases/a1", ScriptedReply::json(200, kAlias));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MailAlias alias = testing::wait(c.run(*actions()));
        EXPECT_EQ(alias.address, QStringLiteral("x@m.io"));
        const auto sent = app.serviceRequests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().method, c.method);
        EXPECT_EQ(sent.back().path, c.path);
        // Both sides are parsed before comparing, so key order and spacing in the request body do
        // not matter, whereas a missing or additional key does.
        EXPECT_EQ(Json::parse(sent.back().body), Json::parse(c.body));
    }
}

// Each row gives the number of new loads expected per list. A successful send changes the overview
// and the message pages but no alias; alias changes touch the overview and the alias list but no
// messages; a refusal leaves all of them cached.
TEST_F(MailProvidersTest, OnlySuccessfulActionsRefreshTheirLists)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(MailActions&)> run;
        const char* method;
        const char* path;
        ScriptedReply answer;
        bool succeeds;
        int overviewLoads;
        int aliasLoads;
        int pageLoads;  // of each of the three directions
    };
    // The actions return different task types, and this wrapper gives them one signature for the
    // table. The task is taken by value so that the coroutine frame owns it while suspended, and
    // co_await rethrows its exception, so refused cases still reach the catch below.
    const auto asVoid = [](auto task) -> QCoro::Task<> { static_cast<void>(co_await std::move(task)); };
    const Case cases[] = {
        {"send", [asVoid](MailActions& a) { return asVoid(a.send("x", "to@y.io", "Hi", "Body")); }, "POST",
         "/api/me/mail/send", ScriptedReply::json(200, R"({"ok":true,"data":{"sent_today":2,"daily_send_limit":50}})"),
         true, 1, 0, 1},
        {"refused send", [asVoid](MailActions& a) { return asVoid(a.send("x", "to@y.io", "Hi", "Body")); }, "POST",
         "/api/me/mail/send", ScriptedReply::json(429, kRefused), false, 0, 0, 0},
        {"create", [asVoid](MailActions& a) { return asVoid(a.createAlias("temp", std::nullopt, std::nullopt)); },
         "POST", "/api/me/mail/aliases", ScriptedReply::json(201, kAlias), true, 1, 1, 0},
        {"refused create with ok false",
         [asVoid](MailActions& a) { return asVoid(a.createAlias("temp", std::nullopt, std::nullopt)); }, "POST",
         "/api/me/mail/aliases", ScriptedReply::json(200, kRefused), false, 0, 0, 0},
        {"update", [asVoid](MailActions& a) { return asVoid(a.updateAlias("a1", "", std::nullopt, true)); }, "PATCH",
         "/api/me/mail/aliases/a1", ScriptedReply::json(200, kAlias), true, 1, 1, 0},
        {"delete", [](MailActions& a) { return a.deleteAlias("a1"); }, "DELETE", "/api/me/mail/aliases/a1",
         ScriptedReply::json(200, R"({"ok":true})"), true, 1, 1, 0},
        {"refused delete", [](MailActions& a) { return a.deleteAlias("a1"); }, "DELETE", "/api/me/mail/aliases/a1",
         ScriptedReply::json(404, R"({"ok":false,"error":{"message":"No such alias"}})"), false, 0, 0, 0},
    };
    app.signIn();
    // Fills the caches before the first case. Without it the first reads would be counted as
    // refreshes.
    loadLists();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows such as "send" and "refused send" share a method and path, so the answer has to be
        // set again for each case before its action runs.
        app.backend.server.on(c.method, c.path, c.answer);
        const int overview = app.requests("GET", "/api/me/mail");
        const int aliases = app.requests("GET", "/api/me/mail/aliases");
        const int pages = app.requests("GET", "/api/me/mail/messages");
        if (c.succeeds) {
            testing::wait(c.run(*actions()));
        } else {
            try {
                testing::wait(c.run(*actions()));
                FAIL() << "succeeded";
            } catch (const KorvelApiException& e) {
                EXPECT_FALSE(e.problem().title.isEmpty());
            }
        }
        // Reading again after the action makes an invalidation visible: a list that is still
        // cached sends nothing, an invalidated one sends a request. After a successful send the
        // counts rise by 1 for the overview, 0 for the aliases and 3 × 1 for the messages.
        loadLists();
        EXPECT_EQ(app.requests("GET", "/api/me/mail") - overview, c.overviewLoads);
        EXPECT_EQ(app.requests("GET", "/api/me/mail/aliases") - aliases, c.aliasLoads);
        EXPECT_EQ(app.requests("GET", "/api/me/mail/messages") - pages, 3 * c.pageLoads);
    }
}

// The status is 200, so only the ok flag marks the failure, and the title must be the envelope's
// message rather than its code, mail.limit.
TEST_F(MailProvidersTest, AnOkFalseAnswerIsAnApiErrorWithTheEnvelopeMessage)
{
    app.signIn();
    app.backend.server.on("POST", "/api/me/mail/send", ScriptedReply::json(200, kRefused));
    try {
        static_cast<void>(testing::wait(actions()->send("x", "to@y.io", "Hi", "Body")));
        FAIL() << "sent";
    } catch (const KorvelApiException& e) {
        EXPECT_EQ(e.problem().title, QStringLiteral("Alias limit reached"));
    }
}

TEST_F(MailProvidersTest, AFailedMessageListCanBeRetried)
{
    app.signIn();
    app.backend.server.on("GET", "/api/me/mail/messages", ScriptedReply::json(503, R"({"ok":false})"));
    const auto inbound = mailMessagesProvider(QStringLiteral("inbound"));
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(inbound))), KorvelApiException);
    app.backend.server.on("GET", "/api/me/mail/messages",
                          ScriptedReply::json(200, R"({"ok":true,"data":[{"id":"m9"}]})"));
    // Drops the failed result for this key, so the next read asks the server again and gets the
    // answer scripted just above.
    container.invalidate(inbound);
    const MailMessagesPage page = testing::wait(container.future(inbound));
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].id, QStringLiteral("m9"));
}

TEST(MailPlainTextTest, ConvertsTheHtmlBody)
{
    struct Case {
        const char* name;
        const char* html;
        const char* text;
    };
    // Several rows fix the order of the steps. "&amp;lt;b&amp;gt;" becomes "&lt;b&gt;" and then
    // "<b>", so &amp; is decoded before &lt; and &gt;, and tags are removed before any decoding,
    // or the result would be stripped as a tag. The "keep" row fails if a script match runs on to
    // the last closing tag instead of the nearest. Runs of newlines shrink to two, but blanks
    // inside a line stay as they are.
    const Case cases[] = {
        {"paragraphs and a break", "<p>one<br>two</p><p>three</p>", "one\ntwo\n\nthree"},
        {"self-closing breaks in capitals", "a<BR/>b<br />c", "a\nb\nc"},
        {"script over several lines", "x<SCRIPT type=\"t\">\nvar a = 1;\n</SCRIPT>y", "xy"},
        {"each script ends at its first close", "<script>a</script>keep<script>b</script>", "keep"},
        {"style", "<style>p{color:red}</style>hi", "hi"},
        {"doubly escaped tag", "&amp;lt;b&amp;gt;", "<b>"},
        {"entities", "&quot;a&quot; &#39;b&#39; &lt;c&gt; d&amp;e", "\"a\" 'b' <c> d&e"},
        {"two non-breaking spaces", "a&nbsp;&nbsp;b", "a  b"},
        {"other entities stay", "&copy; &#169;", "&copy; &#169;"},
        {"five newlines become two", "a\n\n\n\n\nb", "a\n\nb"},
        {"only tags", "<div><span></span></div>", ""},
        {"ends trimmed", "  <p>x</p>  ", "x"},
        {"inner blanks kept", "a   b\t c", "a   b\t c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mailPlainText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.name;
}

TEST(MailComposeTest, RefusesMissingFieldsAndLineBreaksOrNulInTheHeadersAndTrimsThem)
{
    using Result = std::variant<ComposedMail, ComposeRefusal>;
    struct Case {
        const char* name;
        std::optional<QString> from;
        QString to;
        QString subject;
        QString body;
        // Holds either the finished mail or the reason for refusing it, so one comparison checks
        // both which of the two came back and its content.
        Result composed;
    };
    // A NUL ends the text where a mail system reads it, wherever it stands.
    const QString nul(QChar(0));
    // The NUL is built from a QChar because a string literal converted from const char* would stop
    // at it. Trimming does not remove it, so even a trailing one is refused, under the same reason
    // as a line break.
    const Case cases[] = {
        {"complete", QStringLiteral("x"), "  to@y.io ", " Hi ", "\n\nBody ",
         ComposedMail{"x", "to@y.io", "Hi", "\n\nBody "}},
        {"no sender", std::nullopt, "to@y.io", "Hi", "Body", ComposeRefusal::missingField},
        {"blank recipient", QStringLiteral("x"), "  ", "Hi", "Body", ComposeRefusal::missingField},
        {"blank subject", QStringLiteral("x"), "to@y.io", "", "Body", ComposeRefusal::missingField},
        {"white-space body", QStringLiteral("x"), "to@y.io", "Hi", " \n\t ", ComposeRefusal::missingField},
        {"a pasted line feed in the recipient", QStringLiteral("x"), "to@y.io\nBcc: z@y.io", "Hi", "Body",
         ComposeRefusal::lineBreak},
        {"a carriage return in the subject", QStringLiteral("x"), "to@y.io", "Hi\rthere", "Body",
         ComposeRefusal::lineBreak},
        {"a line break around a header is trimmed away", QStringLiteral("x"), "\nto@y.io\r\n", "Hi\n", "a\nb",
         ComposedMail{"x", "to@y.io", "Hi", "a\nb"}},
        {"a line separator in the recipient", QStringLiteral("x"), "to@y.io\u2028Bcc: z@y.io", "Hi", "Body",
         ComposeRefusal::lineBreak},
        {"a paragraph separator in the subject", QStringLiteral("x"), "to@y.io", "Hi\u2029there", "Body",
         ComposeRefusal::lineBreak},
        {"a next-line character in the subject", QStringLiteral("x"), "to@y.io", "Hi\u0085there", "Body",
         ComposeRefusal::lineBreak},
        {"Unicode line breaks in the body are kept", QStringLiteral("x"), "to@y.io", "Hi", "a\u2028b\u0085c",
         ComposedMail{"x", "to@y.io", "Hi", "a\u2028b\u0085c"}},
        {"a NUL inside the recipient", QStringLiteral("x"), "to@y.io" + nul + "z@y.io", "Hi", "Body",
         ComposeRefusal::lineBreak},
        {"a NUL at the end of the recipient", QStringLiteral("x"), "to@y.io" + nul, "Hi", "Body",
         ComposeRefusal::lineBreak},
        {"a NUL inside the subject", QStringLiteral("x"), "to@y.io", "Hi" + nul + "there", "Body",
         ComposeRefusal::lineBreak},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composeMail(c.from, c.to, c.subject, c.body), c.composed) << c.name;
}

TEST(MailComposeTest, SendsOnlyFromActiveAliasesInListOrder)
{
    // The first alias never has its active flag set and is expected to be left out, so a default
    // alias counts as inactive. The list off, b, c thus yields b, c in that order.
    std::vector<MailAlias> aliases(3);
    aliases[0].localPart = "off";
    aliases[1].localPart = "b";
    aliases[1].active = true;
    aliases[2].localPart = "c";
    aliases[2].active = true;
    const auto active = sendingAliases(aliases);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].localPart, QStringLiteral("b"));
    EXPECT_EQ(active[1].localPart, QStringLiteral("c"));
    EXPECT_TRUE(sendingAliases({aliases[0]}).empty());
}

}  // namespace
}  // namespace korvel
