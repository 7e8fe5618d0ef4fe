/*
 * Runs the agents page in a window against a scripted loopback server and checks what it draws,
 * what a screen reader is told and which requests went out. Most tests script the replies, open
 * "/agents", wait until the list has loaded or failed, act through clicks, keys or the view model,
 * then wait for the result, since replies arrive asynchronously. A fake clock stands in for real
 * time, so the clipboard's timed clearing is reached by advancing it. The last test repeats the
 * main flow through the router with its own setup. The system clipboard is shared by the whole
 * process, so tests clear it around themselves.
 */
#include "api/service_client_providers.h"
#include "api/shared_providers.h"
#include "features/agents/application/agents_providers.h"
#include "features/agents/presentation/korvel_agents_view_model.h"
#include "platform/secret_clipboard.h"
#include "router/router.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "leading_icon.h"
#include "screen_reader.h"
#include "selection_drag.h"
#include "signed_in_app.h"

#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

// The two agents cover opposite ends: 3 is active with scopes and spending, 4 is inactive with no
// scope and a zero cap. Tests build object names such as agents.card.3.switch from these ids, so
// changing an id here breaks those lookups.
constexpr char kAgents[] = R"({"ok":true,"data":[
  {"id":3,"name":"Travel bot","scopes":["vault","card"],"spend_cap_cents":20000,"spent_cents":1250,"active":true},
  {"id":4,"name":"Inbox helper","scopes":[],"spend_cap_cents":0,"spent_cents":0,"active":false}]})";

// The agents screen against a loopback back end, signed in.
class AgentsPageTest : public ::testing::Test {
protected:
    // The list reply is scripted before a test opens the page, because opening it requests the
    // list at once. A test that needs another answer scripts the same route again.
    void SetUp() override
    {
        app.signIn();
        QGuiApplication::clipboard()->clear();
        app.backend.server.on("GET", "/api/me/agents", testing::ScriptedReply::json(200, kAgents));
    }
    // A token left here would still be on the clipboard when the next test in this process starts.
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // Null until the page has a view model of this type, which is why loaded() tests the pointer
    // before using it.
    KorvelAgentsViewModel* viewModel() { return qobject_cast<KorvelAgentsViewModel*>(kit.viewModel()); }

    // Also lets the cards be laid out, so a click lands where a card's control is drawn.
    bool loaded()
    {
        // A failed load ends the wait as well, so a true result means the list is no longer
        // loading, not that there are rows.
        const bool done = kit.waitFor([this] {
            return viewModel() && !viewModel()->agents()->state().loading()
                && (viewModel()->agents()->state().hasData() || viewModel()->agents()->state().hasError());
        });
        kit.settle();
        return done;
    }

    // Gives "path body" for each recorded request with this method, in the order recorded. The
    // separating space is added even when the body is empty, so a bodiless DELETE reads
    // "/api/me/agents/4 " with a trailing space.
    [[nodiscard]] std::vector<std::string> bodies(const std::string& method) const
    {
        std::vector<std::string> found;
        for (const auto& request : app.serviceRequests())
            if (request.method == method)
                found.push_back(request.path + " " + request.body);
        return found;
    }

    // Counts the GET requests of any path, so its absolute value means little. Tests take it
    // before an action and wait for it to grow.
    [[nodiscard]] int listings() const { return int(bodies("GET").size()); }

    // The order of these members matters: each one is built from those above it, and destruction
    // runs in reverse, so the page goes before the container and the container before the server
    // and clock it was given.
    testing::SignedInApp app;
    // The snackbar queue and clockProvider share this one clock, so a single advance() moves both.
    // The agent client is given app.backend.clock instead.
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<ui::SnackbarQueue> snackbar = std::make_shared<ui::SnackbarQueue>(*clock);
    ProviderContainer container{app.overrides({
        agentClientProvider.overrideWithValue(
            std::make_shared<AgentClient>(app.baseUrl(), app.http, app.backend.clock)),
        snackbarQueueProvider.overrideWithValue(snackbar),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
    })};
    testing::PageKit kit{container};
};

TEST_F(AgentsPageTest, CardsShowSpendingScopesAndState)
{
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    const QStringList shown = kit.visibleTexts();
    // 1250 cents show as $13 because half a dollar rounds up, and the 20000 cap shows as $200. An
    // agent without scopes gets a text of its own in place of an empty stretch between the dots.
    for (const char* text :
         {"Agents", "新建", "Travel bot", "$13/$200 · vault · card · 启用", "Inbox helper", "$0/$0 · 无作用域 · 停用"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // The switch is checked apart from the state word in the text, since the two could disagree.
    EXPECT_TRUE(kit.find("agents.card.3.switch")->property("checked").toBool());
    EXPECT_FALSE(kit.find("agents.card.4.switch")->property("checked").toBool());
    const QString travel = QStringLiteral("Travel bot, $13/$200 · vault · card · 启用");
    const QString inbox = QStringLiteral("Inbox helper, $0/$0 · 无作用域 · 停用");
    // Both drawn lines of a card are paired with the same string, its name and details joined by a
    // comma, so the card is expected to be read as one whole and not as two loose texts.
    testing::expectCarriedInOrder(kit.page()->window(), shown,
                                  {
                                      {QStringLiteral("Agents"), QStringLiteral("Agents")},
                                      {QStringLiteral("Travel bot"), travel},
                                      {QStringLiteral("$13/$200 · vault · card · 启用"), travel},
                                      {QStringLiteral("Inbox helper"), inbox},
                                      {QStringLiteral("$0/$0 · 无作用域 · 停用"), inbox},
                                  });
    kit.gallery("agents", "agents", "list");
}

// In a window too short for every card, Tab scrolls each control it reaches into view, down to
// the last card's revoke control.
TEST_F(AgentsPageTest, TabScrollsTheControlItReachesIntoView)
{
    // The height of 220 is what makes the cards overflow. In a taller window the last revoke
    // control would be in view already and the test would prove nothing about scrolling.
    kit.resize(QSize(430, 220));
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(testing::tabIntoViewUntil(kit, QStringLiteral("agents.card.4.revoke")));
    kit.resize(testing::kPhoneSize);
}

TEST_F(AgentsPageTest, AnEmptyListAndAFailedOneSaySo)
{
    // Each case replaces what the open page already shows: first the two cards give way to the
    // empty text, then the empty text to the error.
    const struct {
        testing::ScriptedReply reply;
        const char* text;
        const char* state;
    } cases[] = {
        {testing::ScriptedReply::json(200, R"({"ok":true,"data":[]})"), "还没有委托密钥。点「新建」创建一个。",
         "empty"},
        {testing::ScriptedReply::json(503, R"({"ok":false})"), "加载失败，请下拉重试", "error"},
    };
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    for (const auto& c : cases) {
        app.backend.server.on("GET", "/api/me/agents", c.reply);
        // The new reply has to be in place before this, because invalidating makes the watched
        // provider ask the server again.
        container.invalidate(agentsProvider);
        EXPECT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QString::fromUtf8(c.text)); })) << c.state;
        kit.gallery("agents", "agents", QString::fromLatin1(c.state), false);
    }
    // Pulling down (F5 on the desktop) loads the list again.
    app.backend.server.on("GET", "/api/me/agents", testing::ScriptedReply::json(200, kAgents));
    kit.press(Qt::Key_F5);
    // The last case left the page in its error state, so this also shows that a reload recovers
    // from a failure. The refreshing flag must drop too, not just the rows arrive.
    ASSERT_TRUE(kit.waitFor([this] { return viewModel()->agents()->count() == 2 && !viewModel()->refreshing(); }));
}

TEST_F(AgentsPageTest, CreatingSendsTheChosenScopesAndShowsTheTokenOnce)
{
    // Only this reply carries the token. The list route still answers with the two original
    // agents, so the test can see that a reload happened but not a third card.
    app.backend.server.on("POST", "/api/me/agents",
                          testing::ScriptedReply::json(201, R"({"ok":true,"data":{"id":5,"name":"bot",
                              "scopes":["mail","card"],"spend_cap_cents":1500,"active":true,"token":"agt_live_1"}})"));
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    // The create button's plus leads its label.
    QQuickItem* create = kit.find("agents.create");
    ASSERT_TRUE(create);
    EXPECT_TRUE(testing::iconLeadsCaption(*create, QStringLiteral("plus"), QStringLiteral("新建")));
    kit.click(create);
    ASSERT_TRUE(kit.find("agents.new.confirm"));
    for (const char* text : {"新建委托密钥", "名称", "月度上限 (美元)", "vault", "card", "mail", "创建", "取消"})
        EXPECT_TRUE(kit.visibleTexts().contains(QString::fromUtf8(text))) << text;
    testing::expectCarriedInOrder(kit.page()->window(), kit.visibleTexts(),
                                  {{QStringLiteral("新建委托密钥"), QStringLiteral("新建委托密钥")}});
    kit.gallery("agents", "agents", "create");

    // A screen reader's Press and Toggle tick and untick a scope as a click does.
    QAccessibleInterface* vault = QAccessible::queryAccessibleInterface(kit.find("agents.new.scope.vault"));
    ASSERT_TRUE(vault && vault->actionInterface());
    EXPECT_EQ(vault->role(), QAccessible::CheckBox);
    EXPECT_TRUE(vault->state().checked) << "offered ticked";
    // Each action flips the box once, so two of them leave vault ticked as it began. The clicks
    // further down rely on that.
    for (const QString& action :
         {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        SCOPED_TRACE(action.toStdString());
        const bool was = vault->state().checked;
        vault->actionInterface()->doAction(action);
        kit.settle();
        EXPECT_NE(vault->state().checked, was);
        // The view model's set must follow the box, because the request is built from the choice
        // and not from what is drawn.
        EXPECT_EQ(viewModel()->chosenScopes().contains(QStringLiteral("vault")), !was);
    }

    for (Qt::Key key : {Qt::Key_B, Qt::Key_O, Qt::Key_T})  // the name field has the focus
        kit.press(key);
    // The cap is offered as 200 dollars, and typing the name has left it alone.
    EXPECT_EQ(kit.find("agents.new.cap")->property("text").toString(), QStringLiteral("200"));
    kit.press(Qt::Key_Tab);
    // Selecting everything and deleting it removes the offered 200; without this the typed digits
    // would join it instead of making 15.
    kit.press(Qt::Key_A, Qt::ControlModifier);
    kit.press(Qt::Key_Backspace);
    kit.press(Qt::Key_1);
    kit.press(Qt::Key_5);
    // This click unticks vault, and the next two tick mail and then card. The request below lists
    // them in that same order.
    kit.click(kit.find("agents.new.scope.vault"));
    kit.click(kit.find("agents.new.scope.mail"));
    kit.click(kit.find("agents.new.scope.card"));
    // Taken before confirming, so the reload that follows the creation is counted as new.
    const int before = listings();
    kit.click(kit.find("agents.new.confirm"));

    ASSERT_TRUE(kit.waitFor([this] { return kit.find("agents.token.copy") != nullptr; }));
    // Comparing the whole list proves that exactly one request was sent. The typed 15 dollars
    // become 1500 cents, and the exact text also fixes the order of the keys.
    EXPECT_EQ(
        bodies("POST"),
        std::vector<std::string>{R"(/api/me/agents {"name":"bot","scopes":["mail","card"],"spend_cap_cents":1500})"});
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("令牌（仅此一次）")));
    EXPECT_EQ(kit.find("agents.token")->property("text").toString(), QStringLiteral("agt_live_1"));
    testing::expectCarriedInOrder(kit.page()->window(), kit.visibleTexts(),
                                  {{QStringLiteral("令牌（仅此一次）"), QStringLiteral("令牌（仅此一次）")}});
    // The sheet takes the keyboard on the token, a read-only field that a screen reader reads as
    // it lands there; its copy is the next stop.
    QQuickItem* token = kit.focusedItem();
    // The focused item lies inside the named token field and is not required to be that field
    // itself, so its accessible interface is queried from the focused item.
    ASSERT_TRUE(token && kit.find("agents.token")->isAncestorOf(token));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(token);
    ASSERT_TRUE(read && read->textInterface());
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("令牌"));
    // The reader must get the real characters through the text interface; a masked field or one
    // with only a name would fail here.
    EXPECT_EQ(read->textInterface()->text(0, read->textInterface()->characterCount()), QStringLiteral("agt_live_1"));
    EXPECT_TRUE(read->state().readOnly);
    EXPECT_EQ(kit.tabOrder(1), QStringList{QStringLiteral("agents.token.copy")});
    // The reload runs apart from the sheet, so it may finish after the token is already on show.
    EXPECT_TRUE(kit.waitFor([&] { return listings() > before; })) << "the list is loaded again";
    kit.gallery("agents", "agents", "token");

    // A drag across the token, or Shift with the arrows, selects nothing: a selection would reach
    // the primary selection, which nothing clears.
    testing::dragAcross(*token);
    kit.press(Qt::Key_End, Qt::ShiftModifier);
    kit.settle();
    EXPECT_TRUE(token->property("selectedText").toString().isEmpty());

    // Copying also closes the sheet, which is the only place the token was drawn.
    kit.click(kit.find("agents.token.copy"));
    EXPECT_TRUE(kit.waitFor([this] { return !kit.find("agents.token.copy"); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("agt_live_1"));
    // The hint travels as a second format beside the plain text, so it has to be read from the
    // same clipboard contents before they are cleared.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(SecretClipboard::kHintFormat), SecretClipboard::kHintValue)
        << "clipboard managers are told not to keep it";
    EXPECT_EQ(snackbar->current(), QStringLiteral("令牌已复制"));
    // Advancing by the full lifetime fires the clearing at once, with no real waiting.
    clock->advance(kSecretClipboardLifetime);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "the token leaves the clipboard";
    EXPECT_FALSE(kit.visibleTexts().contains(QStringLiteral("agt_live_1"))) << "never shown again";
}

TEST_F(AgentsPageTest, ACopiedTokenLeavesTheClipboardWhenTheScreenCloses)
{
    app.backend.server.on("POST", "/api/me/agents",
                          testing::ScriptedReply::json(201, R"({"ok":true,"data":{"id":5,"name":"bot",
                              "scopes":["vault"],"spend_cap_cents":1500,"active":true,"token":"agt_live_2"}})"));
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    // The dialog is bypassed here, since only the clipboard matters. beginCreate() comes first, as
    // it would when the dialog opens, and create() takes both fields as typed text.
    viewModel()->beginCreate();
    viewModel()->create(QStringLiteral("bot"), QStringLiteral("15"));
    // The token is empty until the server's reply has been handled, so copying any earlier would
    // have nothing to copy.
    ASSERT_TRUE(kit.waitFor([this] { return !viewModel()->token().isEmpty(); }));
    viewModel()->copyToken();
    ASSERT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("agt_live_2"));
    // The fake clock is never advanced in this test, so the timed clearing cannot be what empties
    // the clipboard; leaving the page must do it.
    kit.show("/settings");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "well before its 30 seconds";
}

TEST_F(AgentsPageTest, AnInvalidDraftOrAClosedDialogSendsNothing)
{
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    // A blank name: the dialog closes and says what is missing.
    kit.click(kit.find("agents.create"));
    // The cap still holds its offered 200, so the blank name is the only thing wrong with this
    // draft.
    kit.click(kit.find("agents.new.confirm"));
    EXPECT_TRUE(kit.waitFor([this] { return !kit.find("agents.new.confirm"); }));
    EXPECT_EQ(snackbar->current(), QStringLiteral("请填名称与非负上限"));
    // Without this the first message could still be showing and would fail the check after Esc.
    snackbar->hideCurrent();
    // Esc declines.
    kit.click(kit.find("agents.create"));
    // One letter makes the draft valid, with the offered cap beside it. Esc is then the only
    // reason that nothing is sent.
    kit.press(Qt::Key_B);
    kit.press(Qt::Key_Escape);
    EXPECT_TRUE(kit.waitFor([this] { return !kit.find("agents.new.confirm"); }));
    EXPECT_FALSE(snackbar->showing());
    // Checked once at the end, so it covers both the refused draft and the declined one.
    EXPECT_TRUE(bodies("POST").empty());
}

TEST_F(AgentsPageTest, SwitchingAndRevokingReloadTheList)
{
    app.backend.server.on("PATCH", "/api/me/agents/3",
                          testing::ScriptedReply::json(200, R"({"ok":true,"data":{"id":3,"active":false}})"));
    app.backend.server.on("DELETE", "/api/me/agents/4", testing::ScriptedReply::json(200, R"({"ok":true})"));
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    // Opening the page has already sent GET requests, so only growth from here counts as a reload.
    int before = listings();
    kit.click(kit.find("agents.card.3.switch"));
    ASSERT_TRUE(kit.waitFor([&] { return listings() > before; }));
    // The body carries the new state, the opposite of the true that card 3 was listed with. By the
    // time the list reloads, this request has been recorded.
    EXPECT_EQ(bodies("PATCH"), std::vector<std::string>{R"(/api/me/agents/3 {"active":false})"});

    // Dismissing the dialog by a press outside it revokes nothing.
    kit.click(kit.find("agents.card.4.revoke"));
    ASSERT_TRUE(kit.find("confirmDialog.confirm"));
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("吊销 Inbox helper？")));
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("令牌将立即失效，无法恢复。")));
    kit.gallery("agents", "agents", "revoke");
    kit.press(Qt::Key_Escape);
    EXPECT_TRUE(kit.waitFor([this] { return !kit.find("confirmDialog.confirm"); }));
    EXPECT_TRUE(bodies("DELETE").empty());

    // Counted afresh, or the reload caused by the switch would satisfy the wait below before the
    // revocation had done anything.
    before = listings();
    kit.click(kit.find("agents.card.4.revoke"));
    kit.click(kit.find("confirmDialog.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return listings() > before; }));
    // Just one DELETE in total, which also confirms that the dismissed dialog sent none later. The
    // trailing space stands before an empty body.
    EXPECT_EQ(bodies("DELETE"), std::vector<std::string>{"/api/me/agents/4 "});
    EXPECT_EQ(snackbar->current(), QStringLiteral("已吊销 Inbox helper"));
}

TEST_F(AgentsPageTest, TwoRevocationsRunSideBySide)
{
    // The final true holds each reply back until release() below, so both deletions are unanswered
    // at the same time.
    for (const char* path : {"/api/me/agents/3", "/api/me/agents/4"})
        app.backend.server.on("DELETE", path, testing::ScriptedReply{200, {}, R"({"ok":true})", true});
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    for (const char* card : {"agents.card.3.revoke", "agents.card.4.revoke"}) {
        kit.click(kit.find(card));
        kit.click(kit.find("confirmDialog.confirm"));
        // The dialog closes while its own reply is still held, which is what lets the second card
        // be clicked.
        ASSERT_TRUE(kit.waitFor([this] { return !kit.find("confirmDialog.confirm"); }));
    }
    // Both requests have arrived although neither has been answered; a page that ran them one
    // after the other would time out here.
    ASSERT_TRUE(kit.waitFor([&] { return bodies("DELETE").size() == 2; }));

    // Scripted before the replies are let go, so the reloads they cause find no agents left.
    app.backend.server.on("GET", "/api/me/agents", testing::ScriptedReply::json(200, R"({"ok":true,"data":[]})"));
    app.backend.server.release();
    ASSERT_TRUE(kit.waitFor([&] { return viewModel()->agents()->rowCount() == 0; }));
    QStringList shown;
    // The queue shows one message at a time, so each is noted and hidden to bring up the next. The
    // list lives outside the lambda because the second message may only arrive on a later poll.
    ASSERT_TRUE(kit.waitFor([&] {
        while (snackbar->showing()) {
            shown.append(snackbar->current());
            snackbar->hideCurrent();
        }
        return shown.size() == 2;
    }));
    // The two replies may be handled in either order, so the messages are sorted before comparing.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("已吊销 Inbox helper"), QStringLiteral("已吊销 Travel bot")}));
}

TEST_F(AgentsPageTest, AFailedSwitchKeepsItsPositionAndSaysSo)
{
    app.backend.server.on("PATCH", "/api/me/agents/3", testing::ScriptedReply::json(500, R"({"ok":false})"));
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    // The same item is kept and read again after the failure, so its own checked state is what
    // gets tested.
    QQuickItem* toggle = kit.find("agents.card.3.switch");
    kit.press(Qt::Key_Tab);
    toggle->forceActiveFocus();
    kit.press(Qt::Key_Space);
    // The position may only be read once the failure is known. Checked right after the key press,
    // it could still be true simply because nothing had happened yet.
    ASSERT_TRUE(kit.waitFor([&] { return snackbar->showing(); }));
    EXPECT_EQ(snackbar->current(), QStringLiteral("操作失败，请重试"));
    EXPECT_TRUE(toggle->property("checked").toBool());
}

TEST_F(AgentsPageTest, EveryControlIsReachableByTab)
{
    kit.show("/agents");
    ASSERT_TRUE(loaded());
    // Seven stops are gathered for six names and only membership is tested, so one extra stop or
    // another order would still pass.
    const QStringList order = kit.tabOrder(7);
    for (const char* name : {"agents.back", "agents.create", "agents.card.3.switch", "agents.card.3.revoke",
                             "agents.card.4.switch", "agents.card.4.revoke"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
    // Each card's revoke says whose.
    for (const auto& [control, name] : {std::pair{"agents.card.3.revoke", "吊销 Travel bot"},
                                        std::pair{"agents.card.4.revoke", "吊销 Inbox helper"}}) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(kit.find(QLatin1String(control)));
        ASSERT_TRUE(read) << control;
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(name));
    }
}

// A signed-in user creates an agent by keyboard, keeps its token, then revokes it.
TEST(AgentsJourneyTest, ASignedInUserCreatesAnAgentAndRevokesIt)
{
    // This test stands outside the fixture, so nothing else clears the clipboard for it.
    QGuiApplication::clipboard()->clear();
    testing::SignedInApp app;
    app.backend.server.on("GET", "/api/me/agents", testing::ScriptedReply::json(200, R"({"ok":true,"data":[]})"));
    app.signIn();
    const auto clock = std::make_shared<testing::FakeClock>();
    // The snackbar queue is not replaced here as it is in the fixture, so messages are looked for
    // among the visible texts.
    testing::JourneyKit kit(app.overrides({
        agentClientProvider.overrideWithValue(
            std::make_shared<AgentClient>(app.baseUrl(), app.http, app.backend.clock)),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
    }));
    const auto shows = [&kit](const char* text) { return kit.visibleTexts().contains(QString::fromUtf8(text)); };
    const auto sent = [&app](const std::string& method) {
        std::vector<std::string> found;
        for (const auto& request : app.serviceRequests())
            if (request.method == method)
                found.push_back(request.path + " " + request.body);
        return found;
    };

    kit.open(QStringLiteral("/agents"));
    ASSERT_TRUE(kit.waitFor([&] { return shows("还没有委托密钥。点「新建」创建一个。"); }));

    // Create: name and cap typed, Enter on the create action.
    constexpr char kCreated[] =
        R"({"id":7,"name":"Trip planner","scopes":["vault"],"spend_cap_cents":2500,"spent_cents":0,"active":true})";
    app.backend.server.on(
        "POST", "/api/me/agents",
        testing::ScriptedReply::json(201,
                                     R"({"ok":true,"data":{"id":7,"name":"Trip planner","scopes":["vault"],)"
                                     R"("spend_cap_cents":2500,"active":true,"token":"agt_live_7"}})"));
    // The page is already open and empty. This new listing is picked up only by the reload that
    // follows the creation.
    app.backend.server.on("GET", "/api/me/agents",
                          testing::ScriptedReply::json(200, std::string(R"({"ok":true,"data":[)") + kCreated + "]}"));
    kit.click(kit.find("agents.create"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("agents.new.confirm") != nullptr; }));
    kit.type(QStringLiteral("Trip planner"));
    kit.press(Qt::Key_Tab);
    kit.press(Qt::Key_A, Qt::ControlModifier);
    // Clears the offered cap, so that 25 replaces it and is not added to it.
    kit.press(Qt::Key_Backspace);
    kit.type(QStringLiteral("25"));
    // Focus is moved straight to the action, passing over the scope boxes, so Return is tested
    // there and the scopes stay as offered.
    kit.find("agents.new.confirm")->forceActiveFocus();
    kit.press(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("agents.token.copy") != nullptr; }));
    // No scope was touched, so the request holds vault alone, the one offered ticked. The typed 25
    // becomes 2500 cents.
    EXPECT_EQ(sent("POST"),
              std::vector<std::string>{
                  R"(/api/me/agents {"name":"Trip planner","scopes":["vault"],"spend_cap_cents":2500})"});
    EXPECT_EQ(kit.find("agents.token")->property("text").toString(), QStringLiteral("agt_live_7"));
    kit.click(kit.find("agents.token.copy"));
    // Waiting for both the closed sheet and the new card keeps the checks below from reading a
    // half-updated page.
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("agents.token.copy") && shows("Trip planner"); }));
    EXPECT_TRUE(shows("$0/$25 · vault · 启用"));
    EXPECT_FALSE(shows("agt_live_7")) << "the token is shown once";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("agt_live_7"));
    EXPECT_TRUE(shows("令牌已复制"));
    clock->advance(kSecretClipboardLifetime);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // Revoke, confirmed in its dialog.
    app.backend.server.on("DELETE", "/api/me/agents/7", testing::ScriptedReply::json(200, R"({"ok":true})"));
    // The empty list must be scripted before confirming, because the revocation triggers the
    // reload.
    app.backend.server.on("GET", "/api/me/agents", testing::ScriptedReply::json(200, R"({"ok":true,"data":[]})"));
    kit.settle();
    kit.click(kit.find("agents.card.7.revoke"));
    ASSERT_TRUE(kit.waitFor([&] { return shows("吊销 Trip planner？"); }));
    kit.click(kit.find("confirmDialog.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return shows("还没有委托密钥。点「新建」创建一个。"); }));
    EXPECT_TRUE(kit.waitFor([&] { return shows("已吊销 Trip planner"); }))
        << kit.visibleTexts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(sent("DELETE"), std::vector<std::string>{"/api/me/agents/7 "});
    // The dialogs and the token sheet opened and closed without changing the route.
    EXPECT_EQ(kit.router().location(), QStringLiteral("/agents"));
}

}  // namespace
}  // namespace korvel
