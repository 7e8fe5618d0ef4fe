#include "api/service_client_providers.h"
#include "features/support/application/support_providers.h"
#include "features/support/presentation/korvel_support_view_model.h"
#include "features/support/presentation/korvel_ticket_detail_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "ui/korvel/primitives/announcer.h"

#include "accessible_reading.h"
#include "screen_test_support.h"
#include "signed_in_app.h"

#include "kit/app/accessibility_check.h"
#include "kit/app/page_kit.h"
#include "kit/loopback_server.h"

#include <QQuickItem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace korvel {
namespace {

SupportTicket ticket(qint64 id, const char* subject, const char* body, const char* status,
                     std::optional<QString> created = std::nullopt, std::optional<QString> updated = std::nullopt)
{
    SupportTicket t;
    t.id = id;
    t.subject = QString::fromUtf8(subject);
    t.body = QString::fromUtf8(body);
    t.status = QString::fromUtf8(status);
    t.createdAt = std::move(created);
    t.updatedAt = std::move(updated);
    return t;
}

TEST(SupportScreenTest, ATicketRowShowsItsTitleTimeAndState)
{
    const struct {
        const char* name;
        SupportTicket ticket;
        const char* title;
        const char* meta;
        bool open;
    } cases[] = {
        {"the last change wins", ticket(7, "VPN drops", "body", "open", "2026-11-01", "2026-11-03"), "VPN drops",
         "#7  \u00b7  2026-11-03", true},
        {"no subject: the body", ticket(8, "", "It broke", "resolved", "2026-11-01"), "It broke",
         "#8  \u00b7  2026-11-01", true},
        {"closed in capitals", ticket(9, "s", "b", "CLOSED"), "s", "#9", false},
        {"closed in mixed case, an empty update", ticket(10, "s", "b", "Closed", "2026-11-01", QString()), "s", "#10",
         false},
        {"closing is still open", ticket(11, "s", "b", "closing"), "s", "#11", true},
    };
    for (const auto& c : cases) {
        const TicketRow row = ticketRow(c.ticket);
        EXPECT_EQ(row.title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(row.meta, QString::fromUtf8(c.meta)) << c.name;
        EXPECT_EQ(row.open, c.open) << c.name;
        EXPECT_EQ(row.status, c.ticket.status.toUpper()) << c.name;
    }
}

TEST(SupportScreenTest, TheCountLineCountsEveryTicketAndSendingNeedsBothTexts)
{
    EXPECT_EQ(activeCountLine(1), QStringLiteral("1 ACTIVE TICKET"));
    EXPECT_EQ(activeCountLine(0), QStringLiteral("0 ACTIVE TICKETS"));
    EXPECT_EQ(activeCountLine(3), QStringLiteral("3 ACTIVE TICKETS"));
    const struct {
        const char* subject;
        const char* message;
        bool canSend;
    } cases[] = {
        {"Help", "It broke", true},
        {"   ", "It broke", false},
        {"Help", " \n ", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canSendTicket(QString::fromUtf8(c.subject), QString::fromUtf8(c.message)), c.canSend)
            << c.subject << "/" << c.message;
}

TEST(SupportScreenTest, AStaffReplyWithoutANameShowsTheTeam)
{
    const TicketMessage staff{true, QStringLiteral("Fixed"), std::nullopt, QStringLiteral("2026-11-02 10:00")};
    const TicketMessage named{true, QStringLiteral("Hi"), QStringLiteral("Ana"), std::nullopt};
    const TicketMessage mine{false, QStringLiteral("Thanks"), QStringLiteral("me"), std::nullopt};
    EXPECT_EQ(messageRow(staff).author, QStringLiteral("KORVEL SUPPORT"));
    EXPECT_EQ(messageRow(staff).time, QStringLiteral("2026-11-02 10:00"));
    EXPECT_EQ(messageRow(named).author, QStringLiteral("ANA"));
    EXPECT_EQ(messageRow(mine).author, QStringLiteral("YOU"));
    EXPECT_TRUE(messageRow(mine).time.isEmpty());
}

constexpr char kSupportTickets[] = R"({"data":[
  {"id":12,"subject":"VPN drops every hour","body":"…","status":"open","created_at":"2026-11-28 09:12","updated_at":"2026-11-30 17:40"},
  {"id":"9","subject":"","body":"Refund for the March plan","status":"Closed","created_at":"2026-10-02 11:00"}],
  "meta":{"total":2}})";

constexpr char kSupportThread[] = R"({"data":{"id":12,"subject":"VPN drops every hour","status":"open",
  "body":"The tunnel drops every hour on the hour.","created_at":"2026-11-28 09:12","replies":[
  {"author_type":"staff","author_name":"Ana","body":"Which server are you on?","created_at":"2026-11-28 10:02"},
  {"author_type":"user","body":"Frankfurt 2.","created_at":"2026-11-28 10:30"},
  {"author_type":"agent","body":"A fix is rolling out tonight.","created_at":"2026-11-29 08:00"}]}})";

// The support screens against a loopback back end, signed in.
class SupportPageTest : public ::testing::Test {
protected:
    SupportPageTest()
    {
        app.backend.server.on("GET", "/api/me/tickets", testing::ScriptedReply::json(200, kSupportTickets));
        app.backend.server.on("GET", "/api/me/tickets/12", testing::ScriptedReply::json(200, kSupportThread));
        app.signIn();
    }

    KorvelSupportViewModel* support() { return qobject_cast<KorvelSupportViewModel*>(kit.viewModel()); }

    bool loaded()
    {
        return kit.waitFor(
            [this] { return support() && support()->state().hasData() && !support()->state().loading(); });
    }

    // Replaces what a field of the sheet holds by typing, as a user does.
    void fill(const char* field, const QString& text)
    {
        QMetaObject::invokeMethod(kit.find(QLatin1String(field)), "focusField");
        kit.press(Qt::Key_A, Qt::ControlModifier);
        kit.press(Qt::Key_Delete);
        kit.type(text);
    }

    void fillSheet(const QString& subject, const QString& message)
    {
        fill("support.sheet.subject", subject);
        fill("support.sheet.message", message);
    }

    static bool enabled(QQuickItem* button) { return !button->property("disabled").toBool(); }

    testing::SignedInApp app;
    ProviderContainer container{app.overrides({
        ticketsClientProvider.overrideWithValue(std::make_shared<TicketsClient>(app.baseUrl(), app.http)),
    })};
    testing::PageKit kit{container};
};

TEST_F(SupportPageTest, ListsTheTicketsWithTheirStates)
{
    kit.show("/settings/support");
    ASSERT_TRUE(loaded());
    const auto& texts = l10n::tr().support;
    const QStringList shown = kit.visibleTexts();
    for (const QString& text :
         {texts.title(), QStringLiteral("2 ACTIVE TICKETS"), texts.intro(), QStringLiteral("VPN drops every hour"),
          QStringLiteral("#12  \u00b7  2026-11-30 17:40"), QStringLiteral("OPEN"),
          QStringLiteral("Refund for the March plan"), QStringLiteral("#9  \u00b7  2026-10-02 11:00"),
          QStringLiteral("CLOSED"), texts.docsLink()})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    EXPECT_FALSE(shown.contains(texts.emptyList()));
    kit.gallery("settings", "support", "list");
}

TEST_F(SupportPageTest, NoTicketsShowsTheNote)
{
    app.backend.server.on("GET", "/api/me/tickets", testing::ScriptedReply::json(200, R"({"data":[]})"));
    kit.show("/settings/support");
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().support.emptyList()));
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("0 ACTIVE TICKETS")));
    kit.gallery("settings", "support", "empty");
}

TEST_F(SupportPageTest, ATicketOpensItsThread)
{
    kit.show("/settings/support");
    ASSERT_TRUE(loaded());
    kit.click(kit.find("support.ticket.12"));
    ASSERT_TRUE(kit.waitFor([&] {
        auto* thread = qobject_cast<KorvelTicketDetailViewModel*>(kit.viewModel());
        return thread && thread->state().hasData();
    }));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/settings/support/ticket/12"));
    const QStringList shown = kit.visibleTexts();
    for (const char* text : {"VPN drops every hour", "#12", "YOU", "The tunnel drops every hour on the hour.", "ANA",
                             "Which server are you on?", "Frankfurt 2.", "KORVEL SUPPORT",
                             "A fix is rolling out tonight.", "2026-11-29 08:00"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    kit.gallery("settings", "ticket", "thread");
    kit.find("ticket.back")->forceActiveFocus();
    kit.press(Qt::Key_Space);
    EXPECT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings/support"); }));
}

// A reply from the support team that comes while its thread shows is said once, with who wrote
// it; the thread's first load, a refresh that brings nothing new and the user's own message say
// nothing.
TEST_F(SupportPageTest, AReplyThatComesToTheOpenThreadIsSaid)
{
    kit.show("/settings/support/ticket/12");
    const auto thread = [&] { return qobject_cast<KorvelTicketDetailViewModel*>(kit.viewModel()); };
    ASSERT_TRUE(kit.waitFor([&] { return thread() && thread()->state().hasData(); }));
    const auto refreshed = [&](const std::string& body) {
        app.backend.server.on("GET", "/api/me/tickets/12", testing::ScriptedReply::json(200, body));
        const int asked = app.requests("GET", "/api/me/tickets/12");
        kit.press(Qt::Key_F5);
        EXPECT_TRUE(
            kit.waitFor([&] { return app.requests("GET", "/api/me/tickets/12") > asked && !thread()->refreshing(); }));
    };
    // The view model says it through the app's announcer, which the kit's page does not install.
    const auto announcer = container.read(announcerProvider);
    const int before = announcer->serial();
    refreshed(kSupportThread);
    std::string grown(kSupportThread);
    const auto added = [&](const char* message) { grown.insert(grown.rfind("]}}"), std::string(",") + message); };
    added(R"({"author_type":"user","body":"Thanks.","created_at":"2026-11-29 09:00"})");
    refreshed(grown);
    added(R"({"author_type":"staff","author_name":"Ben","body":"Fixed.","created_at":"2026-11-29 10:00"})");
    refreshed(grown);
    const QString reply = l10n::tr().support.ticket.replyArrived(QStringLiteral("Ben"));
    ASSERT_TRUE(kit.waitFor([&] { return announcer->text() == reply; })) << announcer->text().toStdString();
    EXPECT_EQ(announcer->serial() - before, 1) << "the reply alone was said";
}

// A ticket row opens its thread however it is pressed: by mouse, by key or by a screen reader.
TEST_F(SupportPageTest, EveryWayOfPressingATicketOpensItsThread)
{
    const struct {
        const char* way;
        std::function<void(testing::PageKit&, QQuickItem*)> press;
    } cases[] = {
        {"click", [](testing::PageKit& kit, QQuickItem* row) { kit.click(row); }},
        {"Enter",
         [](testing::PageKit& kit, QQuickItem* row) {
             row->forceActiveFocus();
             kit.press(Qt::Key_Return);
         }},
        {"screen reader's Press",
         [](testing::PageKit&, QQuickItem* row) {
             ASSERT_TRUE(testing::doAccessibleAction(testing::accessibleOf(row)));
         }},
    };
    testing::turnAccessibilityOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        kit.show("/settings/support");
        ASSERT_TRUE(loaded());
        c.press(kit, kit.find("support.ticket.12"));
        EXPECT_TRUE(
            kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings/support/ticket/12"); }));
    }
}

TEST_F(SupportPageTest, ANewTicketIsSentTrimmedAndTheListReloads)
{
    app.backend.server.on("POST", "/api/me/tickets",
                          testing::ScriptedReply::json(201, R"({"data":{"id":13,"subject":"Help","status":"open"}})"));
    kit.show("/settings/support");
    ASSERT_TRUE(loaded());
    kit.click(kit.find("support.newTicket"));
    QQuickItem* submit = kit.find("support.submit");
    ASSERT_TRUE(submit);
    EXPECT_FALSE(enabled(submit)) << "nothing typed yet";
    fillSheet(QStringLiteral("   "), QStringLiteral("It broke"));
    EXPECT_FALSE(enabled(submit)) << "a blank subject";
    fill("support.sheet.subject", QStringLiteral("  help "));
    EXPECT_TRUE(enabled(submit));
    kit.gallery("settings", "support", "new-ticket", false);
    const int listed = app.requests("GET", "/api/me/tickets");
    kit.click(submit);
    ASSERT_TRUE(
        kit.waitFor([&] { return !kit.find("support.submit") && app.requests("GET", "/api/me/tickets") > listed; }));
    for (const auto& request : app.serviceRequests()) {
        if (request.method == "POST") {
            EXPECT_TRUE(testing::sameJson(request.body, R"({"body":"It broke","subject":"help"})")) << request.body;
        }
    }
}

TEST_F(SupportPageTest, EveryErrorFormOfTheTicketsServiceShowsInTheSheet)
{
    const struct {
        const char* name;
        testing::ScriptedReply reply;
        QString text;
    } cases[] = {
        {"an error object", testing::ScriptedReply::json(422, R"({"error":{"message":"Subject too long","code":"x"}})"),
         QStringLiteral("Subject too long")},
        {"a top-level message", testing::ScriptedReply::json(400, R"({"message":"Body is required"})"),
         QStringLiteral("Body is required")},
        {"neither", testing::ScriptedReply::json(503, "<html>down</html>"), QStringLiteral("HTTP 503")},
    };
    kit.show("/settings/support");
    ASSERT_TRUE(loaded());
    kit.click(kit.find("support.newTicket"));
    fillSheet(QStringLiteral("Help"), QStringLiteral("It broke"));
    for (const auto& c : cases) {
        app.backend.server.on("POST", "/api/me/tickets", c.reply);
        QQuickItem* submit = kit.find("support.submit");
        kit.click(submit);
        auto* error = kit.find("support.sheet.error");
        ASSERT_TRUE(kit.waitFor([&] { return error->isVisible() && enabled(submit); })) << c.name;
        EXPECT_EQ(error->property("text").toString(), c.text) << c.name;
        EXPECT_EQ(kit.find("support.sheet.subject")->property("text").toString(), QStringLiteral("Help"))
            << "the texts stay";
    }
    kit.gallery("settings", "support", "new-ticket-error", false);
    kit.press(Qt::Key_Escape);
    EXPECT_TRUE(kit.waitFor([&] { return !kit.find("support.submit"); })) << "Esc closes the sheet";
}

TEST_F(SupportPageTest, AFailedListShowsTheReconnectingFace)
{
    app.backend.server.on("GET", "/api/me/tickets", testing::ScriptedReply::json(502, "{}"));
    kit.show("/settings/support");
    ASSERT_TRUE(kit.waitFor([&] { return support() && support()->state().hasError(); }));
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("Reconnecting\u2026")));
    kit.gallery("settings", "support", "error", false);
}

TEST_F(SupportPageTest, EveryControlIsReachableByTab)
{
    kit.show("/settings/support");
    ASSERT_TRUE(loaded());
    const QStringList order = kit.tabOrder(6);
    for (const char* name :
         {"support.back", "support.newTicket", "support.ticket.12", "support.ticket.9", "support.docsLink"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
}

// The sheet's send with the network gone, and with a failure no text covers (signed out).
TEST(SupportSheetTest, NoFailureLeavesTheSheetBusy)
{
    testing::SignedInApp app;
    testing::DroppingServer dropping;
    ProviderContainer container{app.overrides({
        ticketsClientProvider.overrideWithValue(
            std::make_shared<TicketsClient>(dropping.url(QStringLiteral("/api")), app.http)),
    })};
    app.signIn();
    Router router{[] { return RedirectInputs{true, OlderSessionState::SignedOut, {}}; }};
    KorvelSupportViewModel support(container, router, router.shownPage());
    ui::ActionState action;
    support.send(&action, QStringLiteral("Help"), QStringLiteral("It broke"));
    EXPECT_TRUE(action.busy());
    ASSERT_TRUE(testing::waitUntil([&] { return !action.busy(); }));
    EXPECT_EQ(action.error(), l10n::tr().common.errorNetwork());

    testing::wait(app.session->signOut());
    support.send(&action, QStringLiteral("Help"), QStringLiteral("It broke"));
    ASSERT_TRUE(testing::waitUntil([&] { return !action.busy(); }));
    EXPECT_EQ(action.error(), ui::unexpectedErrorText());
}

}  // namespace
}  // namespace korvel
