/*
 * Drives the mail screens through the real router, providers and client against a loopback server
 * with scripted JSON replies. Two plain tests cover the row and text helpers; the fixture tests
 * then open one screen at a time, act on items found by object name, and check both what is shown
 * and what was sent. Loads finish asynchronously, so each step waits for its result before the
 * next one relies on it. Scripting a route again replaces its reply, which is how the tests move
 * from failure to recovery. The last test walks through the screens in one go, as a user would.
 */
#include "features/mail/application/mail_providers.h"
#include "features/mail/presentation/korvel_mail_messages_view_model.h"
#include "features/mail/presentation/korvel_mail_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "signed_in_app.h"

#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <algorithm>

namespace korvel {
namespace {

using testing::ScriptedReply;

// The label has three distinct states: nullopt for none, an empty string, and a text. The id is
// the same for each alias built here, so these are meant for lists of one.
MailAlias alias(const char* address, std::optional<QString> label, bool active, qint64 inbound)
{
    MailAlias a;
    a.id = QStringLiteral("1");
    a.address = QString::fromLatin1(address);
    a.label = std::move(label);
    a.active = active;
    a.inboundCount = inbound;
    return a;
}

TEST(MailHomeTest, AliasRowsShowTheLabelOrTheAddressAndTheState)
{
    // An absent label and an empty one must both fall back to the address as title, while the
    // status line carries the address in any case.
    const struct {
        const char* name;
        MailAlias alias;
        const char* title;
        const char* status;
    } cases[] = {
        {"labelled and active", alias("a@m.io", QStringLiteral("Shops"), true, 3), "Shops", "a@m.io · on · in 3"},
        {"no label", alias("b@m.io", std::nullopt, false, 0), "b@m.io", "b@m.io · off · in 0"},
        {"an empty label", alias("c@m.io", QString(), true, 12), "c@m.io", "c@m.io · on · in 12"},
    };
    for (const auto& c : cases) {
        const auto rows = mailAliasRows({c.alias});
        ASSERT_EQ(rows.size(), 1) << c.name;
        // The separator in the expected texts is a middle dot, two bytes in UTF-8; read as Latin-1
        // it would become two characters and match nothing.
        EXPECT_EQ(rows[0].title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(rows[0].status, QString::fromUtf8(c.status)) << c.name;
    }
}

TEST(MailHomeTest, StorageAndTheNewAliasType)
{
    // A megabyte is 1048576 bytes here, so 1572864 gives 1.5. The value 52428 sits just under the
    // rounding limit: 52428 / 1048576 is slightly less than 0.05 and still shows as 0.0.
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {{0, "0.0MB"}, {1048576, "1.0MB"}, {1572864, "1.5MB"}, {52428, "0.0MB"}, {104857600, "100.0MB"}};
    for (const auto& c : sizes)
        EXPECT_EQ(mailStorageText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;

    // With nothing to choose from the type is "temp"; otherwise the first type offered wins, so
    // the order in the server's list matters.
    MailOverview overview;
    EXPECT_EQ(newAliasType(std::nullopt), QStringLiteral("temp")) << "before the overview has loaded";
    EXPECT_EQ(newAliasType(overview), QStringLiteral("temp")) << "no types offered";
    overview.aliasTypes = {QStringLiteral("random"), QStringLiteral("custom")};
    EXPECT_EQ(newAliasType(overview), QStringLiteral("random"));
}

// The figures return in the tests as "2/10", "1/50" and "1.5MB", and "random" is the type expected
// for a new alias because it comes first.
constexpr char kOverview[] =
    R"({"ok":true,"data":{"domain":"m.io","alias_count":2,"alias_limit":10,"sent_today":1,"daily_send_limit":50,)"
    R"("storage_used_bytes":1572864,"alias_types":["random","custom"]}})";
// The second alias has no label and is inactive, so one list covers the title fallback, the "off"
// state and an alias that compose must not offer as a sender.
constexpr char kAliases[] =
    R"({"ok":true,"data":[{"id":"a1","address":"shop@m.io","local_part":"shop","label":"Shops","active":true,)"
    R"("inbound_count":3},{"id":"a2","address":"x7@m.io","local_part":"x7","active":false,"inbound_count":0}]})";
// The two messages differ in direction, subject and body: the second is outbound, has an empty
// subject and no body, and so must not open.
constexpr char kMessages[] =
    R"({"ok":true,"data":[{"id":"m1","direction":"inbound","from_addr":"news@shop.io","to_addr":"shop@m.io",)"
    R"("subject":"Your order","has_body":true},{"id":"m2","direction":"outbound","from_addr":"shop@m.io",)"
    R"("to_addr":"help@shop.io","subject":"","has_body":false}]})";
// The body mixes what the plain text conversion has to deal with: a style block whose content must
// vanish, a non-breaking space, a line break, two paragraphs and escaped characters.
constexpr char kMessage[] =
    R"({"ok":true,"data":{"from_addr":"news@shop.io","to_addr":"shop@m.io","subject":"Your order","has_body":true,)"
    R"("body_html":"<style>p{}</style><p>Hello&nbsp;you,<br>it shipped.</p><p>&amp;lt;b&amp;gt; Thanks</p>"}})";

// Opens the message "m1" from its row; its body once shown, else null.
QQuickItem* openedBody(testing::WindowKit& kit)
{
    kit.click(kit.find("messages.row.m1"));
    QQuickItem* body = nullptr;
    // The message page appears only after the click has been handled, so the body is looked up
    // again on each poll instead of once beforehand. On a timeout the result is null, which
    // callers assert on.
    const bool shown = kit.waitFor([&] {
        body = kit.find("message.body");
        return body && body->isVisible();
    });
    return shown ? body : nullptr;
}

// Whether the mail home shows both of its loads, which finish in either order: the alias list and
// the overview, whose alias types decide the type of a new alias.
bool showsMailHome(const testing::WindowKit& kit)
{
    return kit.find("mail.alias.a2") && kit.visibleTexts().contains(QStringLiteral("@m.io"));
}

// The mail screens against a loopback back end, signed in.
class MailPagesTest : public ::testing::Test {
protected:
    // The members, container and page kit included, exist by the time this body runs, but no page
    // has been shown yet. The replies and the session are therefore in place before a test opens
    // its first screen.
    MailPagesTest()
    {
        app.backend.server.on("GET", "/api/me/mail", ScriptedReply::json(200, kOverview));
        app.backend.server.on("GET", "/api/me/mail/aliases", ScriptedReply::json(200, kAliases));
        app.backend.server.on("GET", "/api/me/mail/messages", ScriptedReply::json(200, kMessages));
        app.backend.server.on("GET", "/api/me/mail/messages/m1", ScriptedReply::json(200, kMessage));
        app.signIn();
    }

    // Searches from the newest request backwards and by method, because a save is followed by a
    // GET that reloads the list. Without a match it returns a null Json, which makes a comparison
    // with an expected body fail.
    [[nodiscard]] Json lastBody(const std::string& method) const
    {
        const auto sent = app.serviceRequests();
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->method == method)
                return Json::parse(it->body);
        return Json();
    }

    bool showHome()
    {
        kit.show("/mail");
        return kit.waitFor([this] { return showsMailHome(kit); });
    }

    // Sets the text property directly, without focus or key events. A failed assertion leaves only
    // this helper, not the test that called it, so the test goes on with the field unchanged.
    void type(const char* field, const QString& text)
    {
        QQuickItem* input = kit.find(QString::fromLatin1(field));
        ASSERT_TRUE(input) << field;
        input->setProperty("text", text);
    }

    // Declaration order matters from here on: the queue is built from the clock, the container
    // from the app, clock and queue, and the kit from the container. Destruction runs the other
    // way round.
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<ui::SnackbarQueue> snackbar = std::make_shared<ui::SnackbarQueue>(*clock);
    testing::SignedInApp app;
    // Overriding the queue provider with the fixture's own instance lets the tests read the
    // current snackbar directly. The mail client takes the back end's clock, not the fake one used
    // by the queue.
    ProviderContainer container{app.overrides({
        mailClientProvider.overrideWithValue(std::make_shared<MailClient>(app.baseUrl(), app.http, app.backend.clock)),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
        snackbarQueueProvider.overrideWithValue(snackbar),
    })};
    testing::PageKit kit{container};
};

TEST_F(MailPagesTest, HomeShowsTheOverviewAndTheAliases)
{
    ASSERT_TRUE(showHome());
    const auto& texts = l10n::tr().mail;
    const QStringList shown = kit.visibleTexts();
    for (const QString& text :
         {QStringLiteral("Mail"), texts.newAlias(), texts.messages(), texts.compose(), QStringLiteral("2/10"),
          QStringLiteral("1/50"), QStringLiteral("1.5MB"), texts.sentToday(), texts.storage(), QStringLiteral("Shops"),
          QStringLiteral("shop@m.io \u00b7 on \u00b7 in 3"), QStringLiteral("x7@m.io"),
          QStringLiteral("x7@m.io \u00b7 off \u00b7 in 0")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    kit.gallery("mail", "home", "list");

    // The row is titled "Shops", but copying must put the address on the clipboard, not the title.
    kit.click(kit.find("mail.copy.a1"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("shop@m.io"));
    EXPECT_EQ(snackbar->current(), texts.addressCopied());
}

TEST_F(MailPagesTest, HomeWithoutAliasesAndWithAFailedList)
{
    const struct {
        const char* state;
        ScriptedReply reply;
        const char* objectName;
        QString text;
    } cases[] = {
        {"empty", ScriptedReply::json(200, R"({"ok":true,"data":[]})"), "mail.aliases.empty", l10n::tr().mail.empty()},
        {"failed", ScriptedReply::json(500, R"({"ok":false})"), "mail.aliases.failed", l10n::tr().mail.loadFailed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        app.backend.server.on("GET", "/api/me/mail/aliases", c.reply);
        // The container lives through both rounds and would keep the list it already has. The new
        // reply is scripted first, so that the reload caused by the invalidation gets it.
        container.invalidate(mailAliasesProvider);
        kit.show("/mail");
        // The note is part of the page before the load has finished and is merely hidden, so it is
        // looked up once and then awaited by its visibility.
        QQuickItem* note = kit.find(QString::fromLatin1(c.objectName));
        ASSERT_TRUE(note);
        ASSERT_TRUE(kit.waitFor([&] { return note->isVisible(); }));
        EXPECT_TRUE(kit.visibleTexts().contains(c.text));
        kit.gallery("mail", "home", QString::fromLatin1(c.state), false);
    }
    // Pulling down (F5 by keyboard) loads both again.
    app.backend.server.on("GET", "/api/me/mail/aliases", ScriptedReply::json(200, kAliases));
    kit.press(Qt::Key_F5);
    // The last round left the list failed, so this row can only come from a fresh load.
    EXPECT_TRUE(kit.waitFor([&] { return kit.find("mail.alias.a1") != nullptr; }));
}

TEST_F(MailPagesTest, ANewAliasIsCreatedFromTheSheetWithTheOverviewsFirstType)
{
    app.backend.server.on("POST", "/api/me/mail/aliases",
                          ScriptedReply::json(201, R"({"ok":true,"data":{"id":"a3","address":"n@m.io"}})"));
    ASSERT_TRUE(showHome());
    // The scripted list stays the same after the save, so no new row could reveal the reload. The
    // number of list requests is noted here and must have grown at the end.
    const int listed = app.requests("GET", "/api/me/mail/aliases");
    kit.click(kit.find("mail.newAlias"));
    ASSERT_TRUE(kit.find("mail.alias.save"));
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().mail.alias.newTitle()));
    // The same sheet serves new and existing aliases; the delete button exists in both cases and
    // is hidden while there is nothing to delete.
    EXPECT_FALSE(kit.find("mail.alias.delete")->isVisible());
    kit.settle();
    const QQuickItem* focused = kit.focusedItem();
    // Keyboard focus sits on an editor inside the field rather than on the named field, hence the
    // test for an ancestor.
    EXPECT_TRUE(focused && kit.find("mail.alias.label")->isAncestorOf(focused))
        << "the sheet's first control takes the keyboard, not " << (focused ? focused->objectName().toStdString() : "");
    kit.gallery("mail", "home", "new-alias-sheet");
    // Surrounding blanks are trimmed, so "  Travel " is sent as "Travel". A forward address of
    // blanks alone counts as empty and is left out of the body altogether.
    type("mail.alias.label", QStringLiteral("  Travel "));
    type("mail.alias.forward", QStringLiteral("   "));
    kit.click(kit.find("mail.alias.save"));
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("mail.alias.save"); })) << "the sheet closes on success";
    EXPECT_EQ(lastBody("POST"), Json::parse(R"({"type":"random","label":"Travel"})"));
    EXPECT_TRUE(kit.waitFor([&] { return app.requests("GET", "/api/me/mail/aliases") > listed; }));
}

TEST_F(MailPagesTest, AFailedSaveKeepsTheSheetOpenWithItsReason)
{
    // A refusal that carries a message shows the server's own words. A reply with status 200 that
    // isn't JSON is a failure as well, and falls back to the general text.
    const struct {
        const char* name;
        ScriptedReply reply;
        QString error;
    } cases[] = {
        {"refused", ScriptedReply::json(409, R"({"ok":false,"error":{"message":"Alias limit reached"}})"),
         QStringLiteral("Alias limit reached")},
        {"not JSON", ScriptedReply{200, {}, "<html>"}, l10n::tr().mail.alias.failed()},
    };
    ASSERT_TRUE(showHome());
    kit.click(kit.find("mail.alias.a1"));
    ASSERT_TRUE(kit.find("mail.alias.save"));
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().mail.alias.manageTitle()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.backend.server.on("PATCH", "/api/me/mail/aliases/a1", c.reply);
        kit.click(kit.find("mail.alias.save"));
        QQuickItem* error = kit.find("mail.alias.error");
        // The sheet stays open between the rounds, so in the second one the error of the first is
        // still visible. Waiting for the text as well keeps the old error from passing as the new
        // one.
        ASSERT_TRUE(kit.waitFor([&] { return error->isVisible() && error->property("text").toString() == c.error; }));
        // The button must be usable again after a failure, or the user could not try a second
        // time.
        EXPECT_FALSE(kit.find("mail.alias.save")->property("disabled").toBool());
    }
    kit.gallery("mail", "home", "alias-sheet-error");
    kit.press(Qt::Key_Escape);
    EXPECT_TRUE(kit.waitFor([&] { return !kit.find("mail.alias.save"); }));
}

TEST_F(MailPagesTest, AnAliasIsChangedOrDeletedFromItsSheet)
{
    app.backend.server.on("PATCH", "/api/me/mail/aliases/a1",
                          ScriptedReply::json(200, R"({"ok":true,"data":{"id":"a1"}})"));
    app.backend.server.on("DELETE", "/api/me/mail/aliases/a2", ScriptedReply::json(200, R"({"ok":true})"));
    ASSERT_TRUE(showHome());

    kit.click(kit.find("mail.alias.a1"));
    ASSERT_TRUE(kit.find("mail.alias.active"));
    // The alias starts with the label "Shops", so the empty text is a change the user made and has
    // to reach the server as an empty string. Leaving it out would keep the old label.
    type("mail.alias.label", QString());
    // The alias is active in the scripted list, so one click turns it off and the body must carry
    // false.
    kit.click(kit.find("mail.alias.active"));
    kit.click(kit.find("mail.alias.save"));
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("mail.alias.save"); }));
    EXPECT_EQ(lastBody("PATCH"), Json::parse(R"({"label":"","active":false})"))
        << "an emptied label is sent, an empty forward address is not";

    kit.click(kit.find("mail.alias.a2"));
    ASSERT_TRUE(kit.find("mail.alias.delete"));
    kit.click(kit.find("mail.alias.delete"));
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("mail.alias.delete"); }));
    EXPECT_EQ(app.requests("DELETE", "/api/me/mail/aliases/a2"), 1) << "one tap, no confirmation";
}

TEST_F(MailPagesTest, HomeControlsAreReachableByTab)
{
    ASSERT_TRUE(showHome());
    // Only membership is tested: the seven names must turn up within eight tab steps, in whatever
    // order.
    const QStringList order = kit.tabOrder(8);
    for (const char* name : {"mail.back", "mail.newAlias", "mail.messages", "mail.compose", "mail.alias.a1",
                             "mail.copy.a1", "mail.alias.a2"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
}

TEST_F(MailPagesTest, MessagesOpenOnlyWithABodyAndShowPlainText)
{
    kit.show("/mail/messages");
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("messages.row.m2") != nullptr; }));
    const QStringList shown = kit.visibleTexts();
    // Each row names the other party: the sender for the inbound message and the recipient for the
    // outbound one. The empty subject and the absent body are replaced by notes.
    for (const QString& text :
         {QStringLiteral("news@shop.io"), QStringLiteral("Your order"), QStringLiteral("help@shop.io"),
          QStringLiteral("(no subject)"), QStringLiteral("no body")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    kit.gallery("mail", "messages", "list");
    const ui::KorvelTokens& tokens = ui::KorvelTokens::light();
    // The page opens on the "all" tab, which is therefore filled and has no border, while the
    // other two show the surface colour with a border one pixel wide.
    const struct {
        const char* tab;
        QColor fill;
        int border;
        QColor text;
    } tabs[] = {
        {"messages.tab.all", tokens.accent(), 0, tokens.onAccent()},
        {"messages.tab.inbound", tokens.surface(), 1, tokens.inkMuted()},
        {"messages.tab.outbound", tokens.surface(), 1, tokens.inkMuted()},
    };
    for (const auto& c : tabs) {
        QQuickItem* tab = kit.find(QLatin1String(c.tab));
        ASSERT_TRUE(tab) << c.tab;
        auto* fill = tab->findChild<QQuickItem*>(QStringLiteral("fill"));
        auto* caption = tab->findChild<QQuickItem*>(QStringLiteral("caption"));
        ASSERT_TRUE(fill && caption) << c.tab;
        EXPECT_EQ(fill->property("color").value<QColor>(), c.fill) << c.tab;
        // In QML the border is a grouped property, an object of its own, so its width and colour
        // are read in a second step.
        EXPECT_EQ(fill->property("border").value<QObject*>()->property("width").toInt(), c.border) << c.tab;
        if (c.border > 0) {
            EXPECT_EQ(fill->property("border").value<QObject*>()->property("color").value<QColor>(), tokens.hairline())
                << c.tab;
        }
        EXPECT_EQ(caption->property("color").value<QColor>(), c.text) << c.tab;
    }

    kit.click(kit.find("messages.row.m2"));
    // The location was the same before the click, so there is no change to wait for; settling
    // gives a wrong navigation the time to show itself.
    kit.settle();
    EXPECT_EQ(kit.router().location(), QStringLiteral("/mail/messages")) << "a message without a body stays shut";
    QQuickItem* body = openedBody(kit);
    ASSERT_TRUE(body);
    // The line break becomes one newline and the end of the paragraph a blank line, while the
    // style rules leave no trace. The angle brackets are ordinary characters here, which is why
    // the format checked next has to be plain text.
    EXPECT_EQ(body->property("text").toString(), QStringLiteral("Hello you,\nit shipped.\n\n<b> Thanks"));
    EXPECT_EQ(body->property("textFormat").toInt(), int(Qt::PlainText));
    const int lines = body->property("lineCount").toInt();
    // The four lines are the greeting, "it shipped.", the blank line and the thanks. The exact
    // count also shows that none of them wrapped, so height divided by count is the true line
    // distance.
    ASSERT_EQ(lines, 4);
    EXPECT_NEAR(body->property("contentHeight").toDouble() / lines, 1.5 * ui::KorvelSizes::textBody(), 0.5)
        << "the body's lines are one and a half times its size apart";
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().mail.message.from(u"news@shop.io")));
    kit.gallery("mail", "message", "body");
}

TEST_F(MailPagesTest, AFailedListOrMessageIsLoadedAgainByItsRetry)
{
    app.backend.server.on("GET", "/api/me/mail/messages", ScriptedReply::json(502, R"({"ok":false})"));
    app.backend.server.on("GET", "/api/me/mail/messages/m9", ScriptedReply::json(500, R"({"ok":false})"));
    kit.show("/mail/messages");
    // Before the page exists the search gives null, so the button is checked for presence before
    // its visibility is read.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("messages.retry") && kit.find("messages.retry")->isVisible(); }));
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().mail.messagesScreen.loadFailed()));
    kit.gallery("mail", "messages", "failed", false);
    // The good reply has to be in place before the click, because the retry sends its request
    // straight away.
    app.backend.server.on("GET", "/api/me/mail/messages", ScriptedReply::json(200, kMessages));
    kit.click(kit.find("messages.retry"));
    EXPECT_TRUE(kit.waitFor([&] { return kit.find("messages.row.m1") != nullptr; }));

    kit.show("/mail/messages/m9");
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("message.retry") && kit.find("message.retry")->isVisible(); }));
    // The reply is the content of the other message; that does no harm, since only the appearance
    // of a body is checked.
    app.backend.server.on("GET", "/api/me/mail/messages/m9", ScriptedReply::json(200, kMessage));
    kit.click(kit.find("message.retry"));
    EXPECT_TRUE(kit.waitFor([&] {
        QQuickItem* body = kit.find("message.body");
        return body && body->isVisible();
    }));
}

TEST_F(MailPagesTest, AMessageLocationWithoutAnIdSaysThereIsNoSuchMessageAndAsksForNone)
{
    // The trailing slash leaves the id empty. The page must keep this location and say that there
    // is no such message, and the retry button stays hidden because there is nothing to load
    // again.
    kit.show("/mail/messages/");
    kit.settle();
    EXPECT_EQ(kit.router().location(), QStringLiteral("/mail/messages/"));
    ASSERT_TRUE(kit.find("message.notFound"));
    EXPECT_TRUE(kit.find("message.notFound")->isVisible());
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().mail.message.notFound()));
    EXPECT_FALSE(kit.find("message.retry")->isVisible());
    // An empty id put into the request path would give exactly this address, so none of the
    // requests sent may carry it.
    for (const auto& request : app.serviceRequests())
        EXPECT_NE(request.path, "/api/me/mail/messages/");
}

// Whatever the message page shows in place of a message (nothing there, still loading, failed),
// its bar stays at the top and the notice right under it: the empty room goes below, not between.
TEST_F(MailPagesTest, AMessagePageWithoutAMessageKeepsItsBarAndNoticeAtTheTop)
{
    // The last flag holds the reply back until release() is called at the end, which keeps the
    // page for this message in its loading state for as long as the test looks at it.
    app.backend.server.on("GET", "/api/me/mail/messages/m7", ScriptedReply{200, {}, "{}", true});
    app.backend.server.on("GET", "/api/me/mail/messages/m9", ScriptedReply::json(500, R"({"ok":false})"));
    const struct {
        const char* state;
        const char* location;
        const char* notice;
    } cases[] = {
        {"not-found", "/mail/messages/", "message.notFound"},
        {"loading", "/mail/messages/m7", "message.loading"},
        {"failed", "/mail/messages/m9", "message.failed"},
    };
    // Bar and notice may have different parents, so their own y values can't be compared; scene
    // coordinates give both the same origin.
    const auto top = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        kit.show(QString::fromLatin1(c.location));
        QQuickItem* notice = nullptr;
        ASSERT_TRUE(kit.waitFor([&] {
            notice = kit.find(QLatin1String(c.notice));
            return notice && notice->isVisible();
        }));
        // Drawn, so that the layout has placed what just turned visible.
        static_cast<void>(kit.render(false));
        QQuickItem* bar = kit.find("message");
        ASSERT_TRUE(bar);
        EXPECT_EQ(top(bar), 0);
        // The bar starts at 0, so the notice is expected at the bar's height plus one large space.
        // The tolerance of one pixel allows for rounding in the layout.
        EXPECT_NEAR(top(notice), top(bar) + bar->height() + ui::KorvelSizes::spaceXl(), 1);
        kit.gallery("mail", "message", QLatin1String(c.state));
    }
    // Lets the held reply go before the fixture is torn down, so that no request is left waiting.
    app.backend.server.release();
}

TEST_F(MailPagesTest, ComposeSendsAndClosesWithTheDaysCount)
{
    app.backend.server.on("POST", "/api/me/mail/send",
                          ScriptedReply::json(200, R"({"ok":true,"data":{"sent_today":2,"daily_send_limit":50}})"));
    kit.show("/mail/compose");
    // Senders are named after the local part of their address, and they appear only once the alias
    // list has loaded.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("compose.sender.shop") != nullptr; }));
    EXPECT_FALSE(kit.find("compose.sender.x7")) << "only active aliases send";
    const QStringList order = kit.tabOrder(6);
    for (const char* name : {"compose.back", "compose.sender.shop"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
    EXPECT_GE(order.count(QString()), 3) << "the three fields, whose inner editors carry no name";
    // The blanks around the recipient are trimmed, whereas the line break at the end of the body
    // below is content and must arrive unchanged.
    type("compose.to", QStringLiteral(" friend@x.io "));
    type("compose.subject", QStringLiteral("Hi"));
    type("compose.body", QStringLiteral("See you.\n"));
    kit.gallery("mail", "compose", "filled");
    kit.click(kit.find("compose.send"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/mail"); }));
    // The test never picks a sender: "shop" is the only active alias and is already selected. It
    // is sent as the local part, not as the full address.
    EXPECT_EQ(lastBody("POST"),
              Json::parse(R"({"from_alias":"shop","to":"friend@x.io","subject":"Hi","body":"See you.\n"})"));
    // The count comes from the reply to the send, which says 2, and not from the overview, whose
    // scripted value is still 1.
    EXPECT_EQ(snackbar->current(), QStringLiteral("Sent \u00b7 2/50 today"));
}

TEST_F(MailPagesTest, ComposeWithoutAnActiveAliasSaysSo)
{
    app.backend.server.on("GET", "/api/me/mail/aliases",
                          ScriptedReply::json(200, R"({"ok":true,"data":[{"id":"a2","active":false}]})"));
    kit.show("/mail/compose");
    QQuickItem* none = kit.find("compose.noAlias");
    ASSERT_TRUE(none);
    // Waits for the list itself and not for the note, so that the checks judge a loaded list
    // without active aliases and not a page that is still loading.
    ASSERT_TRUE(kit.waitFor([&] { return container.read(mailAliasesProvider).hasValue(); }));
    kit.settle();
    EXPECT_TRUE(none->isVisible());
    EXPECT_TRUE(kit.find("compose.send")->property("disabled").toBool());
    kit.gallery("mail", "compose", "no-alias");
}

TEST_F(MailPagesTest, ALineBreakInTheRecipientOrSubjectIsRefused)
{
    kit.show("/mail/compose");
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("compose.sender.shop") != nullptr; }));
    // In a mail header a line break ends the field, so the text after it would be read as a
    // further header, here an extra recipient. Subject and body are valid, which leaves the break
    // as the sole ground for refusal.
    type("compose.to", QStringLiteral("friend@x.io\nBcc: all@x.io"));
    type("compose.subject", QStringLiteral("Hi"));
    type("compose.body", QStringLiteral("See you."));
    kit.click(kit.find("compose.send"));
    kit.settle();
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().mail.composeScreen.oneLineHeaders()));
    // The message on screen alone would not prove that nothing was sent, so the requests are
    // counted too.
    EXPECT_EQ(app.requests("POST", "/api/me/mail/send"), 0);
    kit.gallery("mail", "compose", "line-break");
}

// A signed-in user opens mail from the services hub, creates an alias, reads a message and sends
// one.
TEST(MailJourneyTest, ASignedInUserCreatesAnAliasReadsAMessageAndSendsOne)
{
    // This test does its own setup instead of using the fixture and signs in before the kit is
    // built, so the app starts with a session and shows its shell.
    testing::SignedInApp app;
    auto& backend = app.backend.server;
    backend.on("GET", "/api/me/mail", ScriptedReply::json(200, kOverview));
    backend.on("GET", "/api/me/mail/aliases", ScriptedReply::json(200, kAliases));
    backend.on("GET", "/api/me/mail/messages", ScriptedReply::json(200, kMessages));
    backend.on("GET", "/api/me/mail/messages/m1", ScriptedReply::json(200, kMessage));
    backend.on("POST", "/api/me/mail/aliases",
               ScriptedReply::json(201, R"({"ok":true,"data":{"id":"a3","address":"trip@m.io","label":"Travel"}})"));
    backend.on("POST", "/api/me/mail/send",
               ScriptedReply::json(200, R"({"ok":true,"data":{"sent_today":2,"daily_send_limit":50}})"));
    app.signIn();
    auto clock = std::make_shared<testing::FakeClock>();
    auto snackbar = std::make_shared<ui::SnackbarQueue>(*clock);
    testing::JourneyKit kit(app.overrides({
        mailClientProvider.overrideWithValue(std::make_shared<MailClient>(app.baseUrl(), app.http, app.backend.clock)),
        snackbarQueueProvider.overrideWithValue(snackbar),
    }));
    ASSERT_TRUE(kit.router().shellVisible());
    // Clicks the field and then sends keys, unlike the fixture's helper that sets the text. A
    // field that fails to take the focus would therefore make the journey fail.
    const auto typeInto = [&](const char* field, const QString& text) {
        kit.click(kit.find(QLatin1String(field)));
        kit.type(text);
    };

    kit.open(QStringLiteral("/more"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("more.mail") != nullptr; }));
    // The entry may lie outside the visible part of the hub, where a click could not reach it, so
    // it is scrolled into view first.
    kit.click(kit.scrolledTo(kit.find("more.mail")));
    ASSERT_TRUE(kit.waitFor([&] { return showsMailHome(kit); }));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/mail"));

    kit.click(kit.find("mail.newAlias"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("mail.alias.label") != nullptr; }));
    typeInto("mail.alias.label", QStringLiteral("Travel"));
    // The new list is scripted while the sheet is open, before the save that triggers the reload.
    // It holds only the new alias, so the row awaited below proves that the list was fetched
    // again.
    backend.on("GET", "/api/me/mail/aliases",
               ScriptedReply::json(200,
                                   R"({"ok":true,"data":[{"id":"a3","address":"trip@m.io","local_part":"trip",)"
                                   R"("label":"Travel","active":true,"inbound_count":0}]})"));
    kit.click(kit.find("mail.alias.save"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("mail.alias.a3") != nullptr; }));
    const auto sent = app.serviceRequests();
    // At this point the creation is the first POST among the service requests, so searching by
    // method is enough; the reload that follows it is a GET.
    const auto created = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(created, sent.end());
    EXPECT_EQ(Json::parse(created->body), Json::parse(R"({"type":"random","label":"Travel"})"));

    kit.click(kit.find("mail.messages"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("messages.row.m1") != nullptr; }));
    QQuickItem* body = openedBody(kit);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->property("text").toString(), QStringLiteral("Hello you,\nit shipped.\n\n<b> Thanks"));
    kit.click(kit.find("message.back"));
    // Each step back is awaited before the next click, since the button it needs belongs to the
    // page that is just being returned to.
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/mail/messages"); }));
    kit.click(kit.find("messages.back"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/mail"); }));

    kit.click(kit.find("mail.compose"));
    // This sender exists only in the reloaded list, so compose works with the alias created a
    // moment ago, and it is preselected as the single active one.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("compose.sender.trip") != nullptr; }));
    typeInto("compose.to", QStringLiteral("friend@x.io"));
    typeInto("compose.subject", QStringLiteral("Plans"));
    typeInto("compose.body", QStringLiteral("See you there."));
    kit.click(kit.find("compose.send"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/mail"); }));
    EXPECT_EQ(snackbar->current(), QStringLiteral("Sent \u00b7 2/50 today"));
    const auto all = app.serviceRequests();
    // By now two POSTs have been sent, so the request is found by its path; a search by method
    // would return the creation of the alias.
    const auto send = std::find_if(all.begin(), all.end(), [](const auto& r) { return r.path == "/api/me/mail/send"; });
    ASSERT_NE(send, all.end());
    EXPECT_EQ(Json::parse(send->body),
              Json::parse(R"({"from_alias":"trip","to":"friend@x.io","subject":"Plans","body":"See you there."})"));
}

}  // namespace
}  // namespace korvel
