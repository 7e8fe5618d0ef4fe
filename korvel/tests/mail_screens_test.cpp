/*
 * Drives the view models of the mail screens from a signed-in app and checks what they would show.
 * Each test scripts the server's answer, builds a view model on the shared container and router,
 * and waits until its state settles, because loading and sending finish asynchronously. Retries
 * and repeated sends replace the scripted answer before acting again. The row formatting test
 * needs none of this and calls its function directly.
 */
#include "features/mail/application/mail_providers.h"
#include "features/mail/presentation/korvel_mail_compose_view_model.h"
#include "features/mail/presentation/korvel_mail_message_view_model.h"
#include "features/mail/presentation/korvel_mail_messages_view_model.h"
#include "router/router.h"

#include "signed_in_app.h"

#include "kit/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::ScriptedReply;

using testing::waitUntil;

// The two addresses differ on purpose, so a row's counterpart reveals which of them was picked.
MailMessageSummary summary(const char* direction, const char* subject, bool hasBody = true)
{
    MailMessageSummary message;
    message.id = QStringLiteral("m1");
    message.direction = QString::fromLatin1(direction);
    message.fromAddr = QStringLiteral("from@x.io");
    message.toAddr = QStringLiteral("to@x.io");
    message.subject = QString::fromLatin1(subject);
    message.hasBody = hasBody;
    return message;
}

TEST(MailMessageRowsTest, ShowTheCounterpartAndTheSubject)
{
    // Only "inbound" selects the sender and the IN badge. Any other direction, such as "bounce",
    // falls through to the recipient and the OUT badge.
    const struct {
        const char* name;
        MailMessageSummary message;
        const char* badge;
        const char* counterpart;
        const char* subject;
    } cases[] = {
        {"inbound", summary("inbound", "Hello"), "↓ IN", "from@x.io", "Hello"},
        {"outbound", summary("outbound", "Re: Hello"), "↑ OUT", "to@x.io", "Re: Hello"},
        {"another direction reads as outbound", summary("bounce", "x"), "↑ OUT", "to@x.io", "x"},
        {"empty subject", summary("inbound", ""), "↓ IN", "from@x.io", "(no subject)"},
    };
    for (const auto& c : cases) {
        const auto rows = mailMessageRows(MailMessagesPage{{c.message}});
        ASSERT_EQ(rows.size(), 1) << c.name;
        // The badges contain arrows outside Latin-1, so the expected text has to be decoded as
        // UTF-8.
        EXPECT_EQ(rows[0].badge, QString::fromUtf8(c.badge)) << c.name;
        EXPECT_EQ(rows[0].counterpart, QString::fromUtf8(c.counterpart)) << c.name;
        EXPECT_EQ(rows[0].subject, QString::fromUtf8(c.subject)) << c.name;
    }
}

// Unlike a fixture with default answers, this one scripts no mail replies, so a test sets those it
// depends on. Sign-in happens in SetUp, after the container and router have been built.
class MailScreensTest : public ::testing::Test {
protected:
    void SetUp() override { app.signIn(); }

    testing::SignedInApp app;
    std::shared_ptr<MailClient> client = std::make_shared<MailClient>(app.baseUrl(), app.http, app.backend.clock);
    ProviderContainer container{app.overrides({mailClientProvider.overrideWithValue(client)})};
    // The redirect inputs are constant and the lambda captures nothing, so signing in does not
    // alter how this router navigates.
    Router router{[] { return RedirectInputs{true, OlderSessionState::SignedOut, {}}; }};
};

TEST_F(MailScreensTest, AFailedPageCanBeLoadedAgain)
{
    app.backend.server.on("GET", "/api/me/mail/messages", ScriptedReply::json(502, R"({"ok":false})"));
    // Construction alone starts the first load, so the failing answer has to be in place before
    // this line.
    KorvelMailMessagesViewModel viewModel(container, router, router.shownPage());
    ASSERT_TRUE(waitUntil([&] { return viewModel.messages()->state().hasError(); }));

    app.backend.server.on("GET", "/api/me/mail/messages",
                          ScriptedReply::json(200, R"({"ok":true,"data":[{"id":"m2"}]})"));
    viewModel.reload();
    ASSERT_TRUE(waitUntil([&] { return viewModel.messages()->state().hasData(); }));
    EXPECT_EQ(viewModel.messages()->count(), 1);
}

// These ids contain characters with a meaning in a URL: a query mark, a fragment mark, a path
// separator and a percent sign. Each must come back whole as the page's argument, not cut off or
// split into another route.
TEST_F(MailScreensTest, AMessageOpensByItsIdWhateverItHolds)
{
    KorvelMailMessagesViewModel viewModel(container, router, router.shownPage());
    for (const QString& id : {QStringLiteral("m?1"), QStringLiteral("m#1"), QStringLiteral("a/b"),
                              QStringLiteral("<x@y.io>"), QStringLiteral("100%")}) {
        // Returns to the list first, so the last page on the stack belongs to the id being tested
        // and not to the previous one.
        router.go(QStringLiteral("/mail/messages"));
        viewModel.open(id, true);
        const RoutePage& opened = router.branchStack(int(ShellBranch::Settings)).last();
        EXPECT_EQ(opened.screen, QStringLiteral("KorvelMailMessage")) << id.toStdString();
        EXPECT_EQ(opened.arguments.value(QStringLiteral("id")), id);
    }
}

TEST_F(MailScreensTest, EachTabShowsItsOwnPage)
{
    app.backend.server.on("GET", "/api/me/mail/messages",
                          ScriptedReply::json(200, R"({"ok":true,"data":[{"id":"m2"}]})"));
    KorvelMailMessagesViewModel viewModel(container, router, router.shownPage());
    ASSERT_TRUE(waitUntil([&] { return viewModel.messages()->state().hasData(); }));
    viewModel.selectTab(QStringLiteral("outbound"));
    // An unknown tab name is ignored: the selected tab stays outbound and no request goes out.
    viewModel.selectTab(QStringLiteral("sideways"));
    EXPECT_EQ(viewModel.tab(), QStringLiteral("outbound"));
    ASSERT_TRUE(waitUntil([&] { return viewModel.messages()->state().hasData(); }));
    const auto sent = app.serviceRequests();
    // One request comes from the initial tab and one from outbound. A third would mean that
    // "sideways" had started a load.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].query, "page=1&per_page=20&direction=outbound");
}

// A body counts as available only when the flag is set and HTML is present. With has_body false
// the HTML is ignored even though the answer carries it, and the text stays empty.
TEST_F(MailScreensTest, TheMessageShowsItsBodyAsPlainText)
{
    const struct {
        const char* name;
        const char* answer;
        bool available;
        const char* body;
    } cases[] = {
        {"html body",
         R"({"ok":true,"data":{"subject":"","has_body":true,"body_html":"<p>a<br>b</p><script>x</script>"}})", true,
         "a\nb"},
        {"no body held", R"({"ok":true,"data":{"subject":"S","has_body":false,"body_html":"<p>a</p>"}})", false, ""},
        {"flag without html", R"({"ok":true,"data":{"subject":"S","has_body":true}})", false, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The container outlives the cases, so each gets its own id, m1 to m3. A repeated id could
        // be answered from the message cached for the case before.
        const std::string id = "m" + std::to_string(++n);
        app.backend.server.on("GET", "/api/me/mail/messages/" + id, ScriptedReply::json(200, c.answer));
        KorvelMailMessageViewModel viewModel(container, router.shownPage(), QString::fromStdString(id));
        ASSERT_TRUE(waitUntil([&] { return viewModel.state().hasData(); }));
        EXPECT_EQ(viewModel.bodyAvailable(), c.available);
        EXPECT_EQ(viewModel.body(), QString::fromUtf8(c.body));
        EXPECT_EQ(viewModel.fromLine().left(6), QStringLiteral("From: "));
    }
}

TEST_F(MailScreensTest, ComposeSendsFromTheFirstActiveAliasOnlyWhenComplete)
{
    // The inactive alias comes first in the list, so picking "b" shows that the choice skips it
    // instead of taking the first entry.
    app.backend.server.on("GET", "/api/me/mail/aliases",
                          ScriptedReply::json(200,
                                              R"({"ok":true,"data":[{"id":"1","local_part":"off","active":false},)"
                                              R"({"id":"2","address":"b@m.io","local_part":"b","active":true}]})"));
    KorvelMailComposeViewModel viewModel(container, router.shownPage());
    ASSERT_TRUE(waitUntil([&] { return viewModel.hasActiveAlias(); }));
    EXPECT_EQ(viewModel.sender(), QStringLiteral("b"));
    EXPECT_EQ(viewModel.senderAddresses(), QStringList{QStringLiteral("b@m.io")});

    // A blank body is refused before any request starts, which is why busy is still false right
    // after the call.
    viewModel.send(QStringLiteral("to@y.io"), QStringLiteral("Hi"), QStringLiteral("  "));
    EXPECT_EQ(viewModel.error(), QStringLiteral("Fill in from, to, subject and body."));
    EXPECT_FALSE(viewModel.busy());

    const struct {
        const char* name;
        ScriptedReply answer;
        const char* error;
        const char* notice;
    } cases[] = {
        {"refused", ScriptedReply::json(429, R"({"ok":false,"error":{"message":"Daily limit reached"}})"),
         "Daily limit reached", ""},
        {"not JSON", ScriptedReply{200, {}, "<html>"}, "Send failed.", ""},
        {"sent", ScriptedReply::json(200, R"({"ok":true,"data":{"sent_today":3,"daily_send_limit":50}})"), "",
         "Sent · 3/50 today"},
    };
    // All cases use one view model, so their order matters: the successful send comes last and
    // expects an empty error, which proves that the earlier message is cleared. A 200 answer that
    // is not JSON has no message to show and gets the general text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.backend.server.on("POST", "/api/me/mail/send", c.answer);
        QString notice;
        const auto connection = QObject::connect(&viewModel, &KorvelMailComposeViewModel::sent,
                                                 [&](const QString& text) { notice = text; });
        viewModel.send(QStringLiteral(" to@y.io "), QStringLiteral("Hi"), QStringLiteral("\nBody"));
        // The flag must be set by the time send returns, before the reply arrives; otherwise the
        // wait below would end at once and check too early.
        EXPECT_TRUE(viewModel.busy());
        ASSERT_TRUE(waitUntil([&] { return !viewModel.busy(); }));
        // The slot captures this iteration's notice by reference, while the view model lives on
        // into the next one, so the connection must end before that variable does.
        QObject::disconnect(connection);
        EXPECT_EQ(viewModel.error(), QString::fromUtf8(c.error));
        EXPECT_EQ(notice, QString::fromUtf8(c.notice));
        // The recipient arrives trimmed and the body keeps its leading newline. The sender is
        // given by its local part, "b", not by its full address.
        EXPECT_EQ(Json::parse(app.serviceRequests().back().body),
                  Json::parse(R"({"from_alias":"b","to":"to@y.io","subject":"Hi","body":"\nBody"})"));
    }
}

TEST_F(MailScreensTest, ComposeWithoutAnActiveAliasCannotSend)
{
    app.backend.server.on("GET", "/api/me/mail/aliases",
                          ScriptedReply::json(200, R"({"ok":true,"data":[{"id":"1","active":false}]})"));
    KorvelMailComposeViewModel viewModel(container, router.shownPage());
    // Waits for the alias list itself, since having no active alias would also be true before the
    // list has loaded.
    ASSERT_TRUE(waitUntil([&] { return container.read(mailAliasesProvider).hasValue(); }));
    EXPECT_FALSE(viewModel.hasActiveAlias());
    viewModel.send(QStringLiteral("to@y.io"), QStringLiteral("Hi"), QStringLiteral("Body"));
    EXPECT_FALSE(viewModel.busy());
    for (const auto& request : app.serviceRequests())
        EXPECT_NE(request.path, "/api/me/mail/send");
}

}  // namespace
}  // namespace korvel
