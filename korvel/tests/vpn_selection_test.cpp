/*
 * Covers how the user's VPN choice and locally added nodes are remembered and brought back. Both
 * live in the keychain, and values still held in the preferences are moved over when they are
 * loaded. Provider tests write a selection, recreate the container with restart, and open the home
 * screen's listeners; hydration then copies the remembered selection into the current picks one
 * event loop turn after it has loaded. That delay explains the frequent pairs of waiting for a
 * future and running pending turns. Other tests use the stores directly, some with a keychain that
 * yields, to check that overlapping operations are carried out in order.
 */
#include "features/vpn/application/vpn_selection_providers.h"

#include "vpn_errors.h"

#include "vpn_account_backend.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::ScriptedReply;

// The preferences and the keychain use the same key for a value, so a test can follow it from one
// to the other.
const QString kSelectionKey = QStringLiteral("korvel.vpn.active_selection.v1");
const QString kNodesKey = QStringLiteral("korvel.vpn.local_nodes.v1");
// The text after # is the node's name when no label is given: "Tokyo" here and "Osaka" below.
const QString kSelectionVless = QStringLiteral("vless://id@a.example:443#Tokyo");
const QString kSs = QStringLiteral("ss://YWVzLTI1Ni1nY206cHc@b.example:8388#Osaka");

// The backend base supplies the container, keychain, preferences and server that the tests use as
// their own members.
class VpnSelectionTest : public ::testing::Test, protected testing::VpnAccountBackend {
protected:
    // What the home screen keeps alive while it is open.
    void openHome()
    {
        // The callbacks do nothing. Listening is what keeps these two providers running, and it
        // lasts as long as the subscriptions are held. In tests that call restart, this comes
        // afterwards, so that it listens to the new container.
        m_watching.push_back(container->listen(activeVpnSelectionHydratorProvider, [](const auto&) {}));
        m_watching.push_back(container->listen(activePicksResetOnSignOutProvider, [](const auto&) {}));
    }
    void closeHome() { m_watching.clear(); }

    // Lets the remembered selection load, then the deferred hydration run.
    void settle()
    {
        // The order matters: hydration is scheduled only after the selection has loaded, so
        // running the turns first could find nothing to run.
        static_cast<void>(testing::wait(container->future(activeVpnSelectionProvider)));
        testing::runPendingTurns();
    }

    std::optional<vpn::VpnNode> pickedNode() { return container->read(activeSublinkServerProvider.provider()); }
    std::optional<MobileService> pickedService() { return container->read(activeServiceProvider.provider()); }

    // Writes the raw text past the store, so that malformed values can be planted too.
    void remember(const char* stored) { testing::wait(keychain->write(kSelectionKey, QString::fromUtf8(stored))); }

    void serveOneService()
    {
        server.on("GET", "/api/me/vpn", ScriptedReply::json(200, R"({"data":{"active":true,"plan":"Pro"}})"));
    }

private:
    // Members of the fixture are destroyed before its base, so the listeners are released while
    // the backend still exists.
    std::vector<ProviderSubscription> m_watching;
};

TEST_F(VpnSelectionTest, StoredSelectionsReadOrAreRemoved)
{
    // Service id 0 is valid, and a service ignores its rawUri, so "junk" does no harm but gives no
    // node. A node's name is its label if that says something. The blank label "  " falls back to
    // the link's "Tokyo", and a label that only repeats a link without a name becomes scheme, host
    // and port. An unaccepted transport, an unknown kind, a missing id, a blank or non-text link
    // and non-object JSON are all removed.
    const struct {
        const char* stored;
        std::optional<ActiveVpnSelectionKind> kind;  // none: removed
        std::optional<QString> nodeName;
    } cases[] = {
        {R"({"kind":"service","serviceId":0,"label":"Pro","rawUri":"junk"})", ActiveVpnSelectionKind::service,
         std::nullopt},
        {R"({"kind":"dev","rawUri":"vless://id@a.example:443#Tokyo","label":"Dev box","serviceId":null})",
         ActiveVpnSelectionKind::dev, QStringLiteral("Dev box")},
        {R"({"kind":"sublink","rawUri":" vless://id@a.example:443#Tokyo ","label":"  "})",
         ActiveVpnSelectionKind::sublink, QStringLiteral("Tokyo")},
        {R"({"kind":"dev","rawUri":"vless://id@a.example:443","label":"vless://id@a.example:443"})",
         ActiveVpnSelectionKind::dev, QStringLiteral("vless \u00b7 a.example:443")},
        {R"({"kind":"sublink","rawUri":"vless://id@a.example:443?type=ws"})", std::nullopt, std::nullopt},
        {R"({"kind":"other","rawUri":"vless://id@a.example:443"})", std::nullopt, std::nullopt},
        {R"({"kind":"service","serviceId":null})", std::nullopt, std::nullopt},
        {R"({"kind":"sublink","rawUri":"   "})", std::nullopt, std::nullopt},
        {R"({"kind":"sublink","rawUri":7})", std::nullopt, std::nullopt},
        {R"(["sublink"])", std::nullopt, std::nullopt},
        {"not json", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        remember(c.stored);
        // A fresh store for each case, so nothing an earlier load may have kept can hide what is
        // in the keychain.
        SecureActiveVpnSelectionStore store(keychain, preferences);
        const auto loaded = testing::wait(store.load());
        EXPECT_EQ(loaded.has_value(), c.kind.has_value()) << c.stored;
        // An unusable value has to be deleted by the load itself, while a usable one must stay.
        EXPECT_EQ(keychain->entries().contains(kSelectionKey), c.kind.has_value()) << c.stored;
        if (!loaded || !c.kind)
            continue;
        EXPECT_EQ(loaded->kind(), *c.kind) << c.stored;
        const auto node = loaded->toVpnNode();
        EXPECT_EQ(node.has_value(), c.nodeName.has_value()) << c.stored;
        if (node) {
            EXPECT_EQ(node->name(), *c.nodeName) << c.stored;
        }
    }
}

TEST_F(VpnSelectionTest, ARememberedLinkIsPickedOneTurnAfterARestart)
{
    // Renaming changes only the label. The link keeps its #Tokyo, so the two names differ and the
    // test can tell which one is restored.
    const vpn::VpnNode node =
        vpn::VpnNode::fromParsedVpnUri(vpn::parseVpnUri(kSelectionVless)).withName(QStringLiteral("My Tokyo"));
    testing::wait(persistActiveVpnSublinkSelection(*container, node));
    // Both sides are parsed before comparing, so the formatting of the stored text does not
    // matter.
    EXPECT_EQ(
        Json::parse(keychain->entries().value(kSelectionKey).toStdString()),
        Json::parse(
            R"({"kind":"sublink","rawUri":"vless://id@a.example:443#Tokyo","label":"My Tokyo","serviceId":null})"));

    // The new container has no picks in memory, so whatever appears later must come from the
    // keychain.
    restart();
    openHome();
    static_cast<void>(testing::wait(container->future(activeVpnSelectionProvider)));
    EXPECT_EQ(pickedNode(), std::nullopt);  // never during the hydrator's own computation
    testing::runPendingTurns();
    ASSERT_TRUE(pickedNode());
    EXPECT_EQ(pickedNode()->name(), "My Tokyo");
    EXPECT_EQ(pickedNode()->rawUri(), kSelectionVless);
}

TEST_F(VpnSelectionTest, APickMadeMeanwhileIsNeverOverwritten)
{
    remember(R"({"kind":"dev","rawUri":"vless://id@a.example:443#Tokyo","label":"Dev","serviceId":null})");
    openHome();
    static_cast<void>(testing::wait(container->future(activeVpnSelectionProvider)));
    const vpn::VpnNode chosen = vpn::VpnNode::fromParsedVpnUri(vpn::parseVpnUri(kSs));
    // The selection has loaded but its hydration has not run yet. The hydrator must look at the
    // current pick again when its turn comes, or it would replace this choice with the remembered
    // one.
    activeSublinkServerProvider.set(*container, chosen);
    testing::runPendingTurns();
    EXPECT_EQ(pickedNode()->rawUri(), kSs);
}

TEST_F(VpnSelectionTest, ARememberedServiceIsPickedOnceTheAccountOffersIt)
{
    serveOneService();
    // Only the id and the label are stored for a service. The service itself has to be found again
    // among those the account offers.
    testing::wait(persistActiveVpnServiceSelection(
        *container, MobileService{0, QStringLiteral("Pro"), QStringLiteral("Active"), {}, false}));
    EXPECT_EQ(Json::parse(keychain->entries().value(kSelectionKey).toStdString()),
              Json::parse(R"({"kind":"service","rawUri":null,"label":"Pro","serviceId":0})"));

    restart();
    openHome();
    settle();
    EXPECT_EQ(pickedService(), std::nullopt);  // signed out: no services on offer

    // Signing in makes the service list load. The hydrator has to react to that list, because its
    // first attempt found no service to match.
    signInAs("u1");
    static_cast<void>(testing::wait(container->future(myServicesProvider)));
    testing::runPendingTurns();
    ASSERT_TRUE(pickedService());
    EXPECT_EQ(pickedService()->name, "Pro");
    // Restoring a service must not set a node as well.
    EXPECT_EQ(pickedNode(), std::nullopt);
}

TEST_F(VpnSelectionTest, AServiceSelectionWithALinkRemembersTheLink)
{
    const MobileService service{0, QStringLiteral("Pro"), QStringLiteral("Active"), {}, false};
    // A link of nothing but spaces counts as no link, so the service itself is remembered.
    testing::wait(persistActiveVpnServiceSelection(*container, service, std::nullopt, QStringLiteral("  ")));
    EXPECT_EQ(testing::wait(container->future(activeVpnSelectionProvider))->kind(), ActiveVpnSelectionKind::service);
    // With a real link the selection is stored as a sublink under the given label, so it can be
    // restored without the account's service list.
    testing::wait(
        persistActiveVpnServiceSelection(*container, service, QStringLiteral("Pro · Tokyo"), kSelectionVless + " "));
    const auto remembered = testing::wait(container->future(activeVpnSelectionProvider));
    EXPECT_EQ(remembered, ActiveVpnSelection::sublink(QStringLiteral("Pro · Tokyo"), kSelectionVless + " "));

    testing::wait(clearActiveVpnSelection(*container));
    EXPECT_EQ(testing::wait(container->future(activeVpnSelectionProvider)), std::nullopt);
}

TEST_F(VpnSelectionTest, SigningOutClearsThePicksAndTheRememberedLinkComesBack)
{
    signInAs("u1");
    openHome();
    settle();
    const vpn::VpnNode node = vpn::VpnNode::fromParsedVpnUri(vpn::parseVpnUri(kSelectionVless));
    // All three picks are set so that signing out can be seen to clear two of them and leave the
    // node id alone.
    activeSublinkServerProvider.set(*container, node);
    activeServiceProvider.set(*container, MobileService{0, QStringLiteral("Pro"), QStringLiteral("Active"), {}, false});
    activeVpnNodeIdProvider.set(*container, QStringLiteral("srv-1"));
    // Saved last, so the link and not the service is what the keychain holds at sign-out.
    testing::wait(persistActiveVpnSublinkSelection(*container, node));
    settle();

    signOut();
    // Checked before any further turns run. The remembered link returns only with the next
    // hydration, so this is the moment when the cleared picks are visible.
    EXPECT_EQ(pickedNode(), std::nullopt);
    EXPECT_EQ(pickedService(), std::nullopt);
    EXPECT_EQ(container->read(activeVpnNodeIdProvider.provider()), "srv-1");
    testing::runPendingTurns();
    ASSERT_TRUE(pickedNode());
    EXPECT_EQ(pickedNode()->rawUri(), kSelectionVless);
    // Signing out clears the picks in memory but not the stored selection, which is why the link
    // can come back.
    EXPECT_TRUE(keychain->entries().contains(kSelectionKey));
}

TEST_F(VpnSelectionTest, AnUnparsableRememberedLinkIsForgotten)
{
    // An earlier version stored it; this one no longer accepts the transport.
    remember(R"({"kind":"sublink","rawUri":"vless://id@a.example:443?type=ws","label":"Old"})");
    openHome();
    // Loading finds that the link no longer parses and removes the entry, so hydration has nothing
    // to pick.
    settle();
    EXPECT_EQ(pickedNode(), std::nullopt);
    EXPECT_FALSE(keychain->entries().contains(kSelectionKey));
}

TEST_F(VpnSelectionTest, ASelectionFromThePreferencesMovesToTheKeychainOnce)
{
    const QString earlier =
        R"({"kind":"sublink","rawUri":"vless://id@a.example:443#Tokyo","label":"Mine","serviceId":null})";
    // Only the preferences hold a value at this point, which is the condition for moving it.
    testing::wait(preferences->setString(kSelectionKey, earlier));
    SecureActiveVpnSelectionStore store(keychain, preferences);
    const auto loaded = testing::wait(store.load());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->label(), "Mine");
    EXPECT_FALSE(preferences->contains(kSelectionKey));
    // The text is moved unchanged, not parsed and written again.
    EXPECT_EQ(keychain->entries().value(kSelectionKey), earlier);

    // A later value in the preferences (a downgrade and upgrade) does not replace the keychain's.
    testing::wait(preferences->setString(kSelectionKey, R"({"kind":"service","serviceId":4})"));
    // The keychain's value wins whenever there is one. The temporary store lives until the end of
    // the full expression, so it outlasts the wait.
    EXPECT_EQ(testing::wait(SecureActiveVpnSelectionStore(keychain, preferences).load()), loaded);
    // Clearing must empty both places. If the service selection stayed in the preferences, the
    // next load would find the keychain empty and bring it over.
    testing::wait(store.clear());
    EXPECT_FALSE(preferences->contains(kSelectionKey));
    EXPECT_FALSE(keychain->entries().contains(kSelectionKey));
}

// Builds a row in the stored shape. An empty label makes the node take its name from the link.
Json nodeRow(const char* id, const QString& link, const char* createdAt, const char* label = "")
{
    return Json{{"id", id}, {"label", label}, {"rawUri", link.toStdString()}, {"createdAt", createdAt}};
}

// The preferences hold a list with one JSON text per node, while the keychain holds a single JSON
// array. This produces the former.
QStringList rowsOf(const std::vector<Json>& rows)
{
    QStringList texts;
    for (const auto& row : rows)
        texts.append(QString::fromStdString(row.dump()));
    return texts;
}

// Keeps the order of the nodes, so comparisons also check the newest-first sorting.
std::vector<QString> idsOf(const std::vector<LocalVpnNode>& nodes)
{
    std::vector<QString> ids;
    for (const auto& node : nodes)
        ids.push_back(node.id);
    return ids;
}

TEST_F(VpnSelectionTest, LocalNodesFromThePreferencesMoveToTheKeychainNewestFirst)
{
    // Of the five rows, "bad-date" has no readable time, "bad-link" has a scheme that is not
    // accepted, and the fixed node has no configured link. That leaves "new" from March ahead of
    // "old" from January, the reverse of their order here.
    testing::wait(
        preferences->setStringList(kNodesKey,
                                   rowsOf({
                                       nodeRow("old", kSelectionVless, "2026-01-01T00:00:00Z", " Home "),
                                       nodeRow("bad-date", kSelectionVless, "yesterday"),
                                       nodeRow("bad-link", QStringLiteral("trojan://x@h:1"), "2026-02-01T00:00:00Z"),
                                       nodeRow("new", kSs, "2026-03-01T00:00:00Z"),
                                       nodeRow(kFixedTestVpnNodeId, kSs, "2026-04-01T00:00:00Z"),
                                   })));
    const auto nodes = settled(localVpnNodesProvider);
    // The build sets no fixed test link, so the fixed node goes.
    EXPECT_EQ(idsOf(nodes), (std::vector<QString>{"new", "old"}));
    // The label " Home " is trimmed, and the empty one below gives way to the link's own name.
    EXPECT_EQ(nodes[1].toVpnNode().name(), "Home");
    EXPECT_EQ(nodes[0].toVpnNode().name(), "Osaka");
    EXPECT_FALSE(preferences->contains(kNodesKey));
    // The dropped rows are left out of the keychain too, so the array has two entries.
    const Json stored = Json::parse(keychain->entries().value(kNodesKey).toStdString());
    ASSERT_TRUE(stored.is_array());
    EXPECT_EQ(stored.size(), 2u);

    testing::wait(LocalVpnNodesNotifier::remove(*container, QStringLiteral("new")));
    EXPECT_EQ(idsOf(settled(localVpnNodesProvider)), std::vector<QString>{"old"});
}

TEST_F(VpnSelectionTest, TheFixedTestNodeFollowsItsLink)
{
    SecureLocalVpnNodeStore store(keychain, preferences);
    testing::FakeClock clock;
    // This link parses elsewhere in these tests, yet it is refused as the fixed test link, just as
    // the malformed ss link below is. Neither attempt may store a node, which the count of two
    // further down confirms.
    EXPECT_THROW(testing::wait(ensureFixedTestVpnNode(store, kSelectionVless, clock)), vpn::FormatException);
    EXPECT_THROW(testing::wait(ensureFixedTestVpnNode(store, QStringLiteral("ss://broken"), clock)),
                 vpn::FormatException);

    // Dated a day ahead of the clock so that it sorts before the fixed node, which is then found
    // at index 1.
    testing::wait(store.save(
        {QStringLiteral("mine"), QStringLiteral("Mine"), kSelectionVless, clock.currentDateTime().addDays(1)}));
    // The leading space must be trimmed before storing, since rawUri is compared with the plain
    // link.
    testing::wait(ensureFixedTestVpnNode(store, QStringLiteral(" ") + kSs, clock));
    auto nodes = testing::wait(store.load());
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].id, kFixedTestVpnNodeId);
    EXPECT_EQ(nodes[1].label, QString::fromUtf8(kFixedTestVpnNodeLabel));
    EXPECT_EQ(nodes[1].rawUri, kSs);

    // Moves the time on so that saving the node again would give it a later creation time and the
    // comparison below would fail.
    clock.advance(std::chrono::hours(1));
    testing::wait(ensureFixedTestVpnNode(store, kSs, clock));
    EXPECT_EQ(testing::wait(store.load()), nodes);  // unchanged, not re-saved

    // An empty link means that no fixed node is wanted. Only that node is removed, and "mine"
    // stays.
    testing::wait(ensureFixedTestVpnNode(store, QString(), clock));
    EXPECT_EQ(idsOf(testing::wait(store.load())), std::vector<QString>{"mine"});
}

TEST_F(VpnSelectionTest, RemovingALocalNodePublishesTheReloadedList)
{
    // A keychain that answers a turn later, as the real one does, so a rebuild would be seen loading.
    auto slow = std::make_shared<testing::YieldingSecureStore>();
    // Both overrides are in place before the node provider is first read, so its first build
    // already uses the slow store and the fixed link.
    container->addOverride(
        localVpnNodeStoreProvider.overrideWithValue(std::make_shared<SecureLocalVpnNodeStore>(slow, preferences)));
    container->addOverride(fixedTestVpnLinkProvider.overrideWithValue(kSs));
    // The 2020 date makes this the older node, so the fixed node, created during the build, comes
    // first in the list.
    testing::wait(
        preferences->setStringList(kNodesKey, rowsOf({nodeRow("mine", kSelectionVless, "2020-01-01T00:00:00Z")})));
    std::vector<AsyncValue<std::vector<LocalVpnNode>>> seen;
    const auto watching = container->listen(localVpnNodesProvider, [&](const auto& value) { seen.push_back(value); });
    const std::vector<QString> both{kFixedTestVpnNodeId, "mine"};
    EXPECT_EQ(idsOf(settled(localVpnNodesProvider)), both);

    // Drops the values from the initial load, so that what follows is caused by the removal alone.
    seen.clear();
    testing::wait(LocalVpnNodesNotifier::remove(*container, QStringLiteral("mine")));
    // Exactly one value, and not a loading one: the notifier publishes the reloaded list itself. A
    // rebuild with this keychain would pass through a loading state that listeners could see.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].isLoading());
    EXPECT_EQ(idsOf(seen[0].value()), std::vector<QString>{kFixedTestVpnNodeId});

    // The fixed link is still configured, so a rebuild of the provider would create the node
    // again. The removal must therefore update the list without one.
    testing::wait(LocalVpnNodesNotifier::remove(*container, QString::fromLatin1(kFixedTestVpnNodeId)));
    testing::runPendingTurns();
    EXPECT_TRUE(idsOf(settled(localVpnNodesProvider)).empty()) << "the removed fixed test node is not put back";
    // A second store on the same keychain shows that the nodes are gone from storage, not just
    // from the published list.
    SecureLocalVpnNodeStore stored(slow, preferences);
    EXPECT_TRUE(idsOf(testing::wait(stored.load())).empty());
}

TEST_F(VpnSelectionTest, InterleavedLocalNodeSavesKeepEveryNode)
{
    auto slow = std::make_shared<testing::YieldingSecureStore>();
    SecureLocalVpnNodeStore store(slow, preferences);
    const QDateTime at = QDateTime::currentDateTimeUtc();
    auto first = store.save({QStringLiteral("a"), QStringLiteral("A"), kSelectionVless, at});
    // One second newer than "a", so the expected order is "b" and then "a". Without ordering
    // between the calls, both saves could start from the same empty list and the later write would
    // drop the other node.
    auto second = store.save({QStringLiteral("b"), QStringLiteral("B"), kSs, at.addSecs(1)});
    // Removing an unknown id must change nothing, even while the saves are still under way.
    auto third = store.remove(QStringLiteral("none"));
    testing::wait(std::move(first));
    testing::wait(std::move(second));
    testing::wait(std::move(third));
    EXPECT_EQ(idsOf(testing::wait(store.load())), (std::vector<QString>{"b", "a"}));
}

TEST_F(VpnSelectionTest, AClearDuringTheTakeOverIsNotUndone)
{
    // The value is only in the preferences, so the load below has to move it, which involves a
    // keychain write that the clear could overtake.
    testing::wait(preferences->setString(kSelectionKey, R"({"kind":"service","serviceId":0,"label":"Pro"})"));
    auto slow = std::make_shared<testing::YieldingSecureStore>();
    SecureActiveVpnSelectionStore store(slow, preferences);
    auto loading = store.load();
    auto clearing = store.clear();
    // The load began first, so it still returns the selection even though a clear is already
    // waiting behind it.
    EXPECT_TRUE(testing::wait(std::move(loading)));
    testing::wait(std::move(clearing));
    // The clear has to take effect after the move has finished. If it ran in the middle, the
    // load's write would put the selection back.
    EXPECT_FALSE(slow->entries().contains(kSelectionKey));
    EXPECT_FALSE(preferences->contains(kSelectionKey));
    EXPECT_EQ(testing::wait(store.load()), std::nullopt);
}

}  // namespace
}  // namespace korvel
