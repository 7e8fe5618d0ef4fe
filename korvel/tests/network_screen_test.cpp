/*
 * Drives the network analyzer page through clicks, keys and accessibility calls, and checks the
 * drawn texts, the names a screen reader gets and the spoken announcements. The fixture builds a
 * provider container whose clock, network state, ping, engine totals and proof targets are test
 * doubles or loopback sockets, then shows the page over it. Pauses and time limits pass on the
 * fake clock while TCP and UDP traffic is real, so the tests alternate between waiting for a state
 * and advancing the clock. Advancing before a run has armed its next timer leaves that run stuck,
 * which is why the order of these steps matters. The last test makes the same kind of ping run
 * through a journey kit, using what is on the screen instead of the view models.
 */
#include "features/network/application/external_proof.h"
#include "features/network/application/wifi_info_service.h"
#include "features/network/presentation/network_analyzer_view_model.h"
#include "features/network/presentation/probe_view_models.h"

#include "api/shared_providers.h"
#include "channel_hub.h"
#include "dev_config.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"

#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"
#include "locale_captions.h"
#include "network_test_support.h"
#include "screen_reader.h"
#include "signed_in_app.h"
#include "ui/korvel/korvel_text.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

using namespace std::chrono_literals;

// The analyzer as a guest sees it, on loopback targets: the ping stand-in for echo requests, a
// Wi-Fi link the test sets, a VPN session with known totals and proof targets on this machine.
class NetworkScreenTest : public ::testing::Test {
protected:
    // A server that accepts and a port that refuses, both ready before the container is made.
    struct LoopbackPorts {
        // Stays listening for the life of the fixture. No code takes connections from it, and none
        // needs to: the operating system completes the handshake for a listening socket, so a
        // client sees a successful connect.
        QTcpServer open;
        quint16 closed = 0;

        // `listen` without a port takes a free one, so test runs side by side don't collide.
        // `open` is already listening when `closing` asks for its port, hence the two numbers
        // differ.
        LoopbackPorts()
        {
            EXPECT_TRUE(open.listen(QHostAddress::LocalHost));
            // A local, so it stops listening when the constructor returns. Only its number is kept
            // in `closed`, and a connection to that port is then refused at once instead of timing
            // out.
            QTcpServer closing;
            EXPECT_TRUE(closing.listen(QHostAddress::LocalHost));
            closed = closing.serverPort();
        }
    };

    // A DNS server on loopback that answers each query with one record; while `holding`, the
    // queries wait for `answer`.
    struct LoopbackResolver {
        // Bound to port 0, which lets the system choose. Tests read the real number with
        // `localPort()` and type it into the UDP port field.
        QUdpSocket socket;
        bool holding = false;

        LoopbackResolver()
        {
            EXPECT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
            // The socket is also the context object, so the connection ends with it. While
            // `holding` is set the datagrams stay unread in the socket, and Qt does not signal
            // `readyRead` again for a queue nobody has read. A test that holds queries must
            // therefore call `answer` itself.
            QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] {
                if (!holding)
                    answer();
            });
        }

        void answer()
        {
            // Cleared before the queue is read, so a query that arrives after this call is
            // answered from `readyRead` instead of being held. A test that wants to hold again has
            // to set the flag again.
            holding = false;
            while (socket.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 port = 0;
                QByteArray query(int(socket.pendingDatagramSize()), '\0');
                socket.readDatagram(query.data(), query.size(), &from, &port);
                // The reply is the 12-byte DNS header of the query and nothing more, which keeps
                // the transaction id in bytes 0 and 1 that a client matches on. Flags 0x81 0x80
                // mark a response without error, with recursion desired and available. Byte 7 is
                // the low byte of the answer count, so the header announces one answer, and the
                // transport tests expect that as "answers=1".
                QByteArray reply = query.left(12);
                reply[2] = char(0x81);
                reply[3] = char(0x80);
                reply[7] = 1;
                socket.writeDatagram(reply, from, port);
            }
        }
    };

    // Runs after the members are built and before a test shows the page, so each test starts as a
    // guest. Tests of the proof or the transport tab switch the mode on themselves.
    NetworkScreenTest() { devModeProvider.set(container, false); }

    // The two totals sit on either side of a unit change: 1048576 is 1024 × 1024 and reads "1.0
    // MB", while 1023 is one short of 1024 and still reads "1023 B".
    static EngineSnapshot connectedSession()
    {
        EngineSnapshot snapshot = EngineSnapshot::plain(EngineStage::connected);
        snapshot.uploadBytes = 1048576;
        snapshot.downloadBytes = 1023;
        return snapshot;
    }

    // Six direct-region targets and two overseas ones, eight in all, which is where the 8 in "0/8"
    // and `uncapturedNote(8)` comes from. Seven point at the listening port and the last at the
    // refusing one, so an undisturbed run has exactly one TCP failure. The ports are read here, so
    // `m_ports` must exist before this is called.
    QList<ProofTarget> proofTargets() const
    {
        QList<ProofTarget> targets;
        for (int i = 0; i < 6; ++i)
            targets.append({ProofGroup::cn, QStringLiteral("127.0.0.1"), m_ports.open.serverPort(),
                            QStringLiteral("Direct-region target")});
        targets.append({ProofGroup::overseas, QStringLiteral("127.0.0.1"), m_ports.open.serverPort(),
                        QStringLiteral("Cloudflare")});
        targets.append(
            {ProofGroup::overseas, QStringLiteral("127.0.0.1"), m_ports.closed, QStringLiteral("Google DNS")});
        return targets;
    }

    std::shared_ptr<WifiInfoService> service()
    {
        // Every address is its own name: no lookup leaves the machine.
        return std::make_shared<WifiInfoService>(WifiInfoService::Options{network, hub, clock, testing::pingStandIn(),
                                                                          [](QString name) -> QCoro::Task<QHostInfo> {
                                                                              // The result carries the name it was asked for and
                                                                              // no address list. The lambda captures nothing, so
                                                                              // the coroutine does not depend on the lambda object
                                                                              // still being there when it resumes.
                                                                              QHostInfo info;
                                                                              info.setHostName(name);
                                                                              co_return info;
                                                                          }});
    }

    template<typename Panel>
    Panel* panel()
    {
        // Null when the page's view model is not the analyzer or when another tab's panel is
        // shown, so a test can use the result both to reach a panel and to check which tab is
        // open. The pointer belongs to the panel of the moment: fetch it again after a change of
        // tab.
        auto* analyzer = qobject_cast<NetworkAnalyzerViewModel*>(kit.viewModel());
        return analyzer ? qobject_cast<Panel*>(analyzer->panel()) : nullptr;
    }

    // The name of the control with the keyboard focus, or of the named control holding it.
    QString focusedName() const
    {
        // Focus often sits on an unnamed inner item, such as the text input within a host field.
        // The walk goes up through the parents to the nearest item with an object name, and the
        // result is empty when nothing has focus or no ancestor is named.
        for (QQuickItem* item = kit.page()->window()->activeFocusItem(); item; item = item->parentItem())
            if (!item->objectName().isEmpty())
                return item->objectName();
        return {};
    }

    // Compares whole texts, not parts of them: a caption drawn as "UPLOAD", "1.0" and "MB" is
    // three entries, and "UPLOAD 1.0 MB" would not be found here.
    bool shows(const QString& text) const { return kit.visibleTexts().contains(text); }

    // What a screen reader reads on the analyzer: each text of `cases`, in reading order, carried
    // by the shown object of its name.
    void expectRead(const QList<testing::CarriedText>& cases) const
    {
        // In each case the first text is what is drawn and the second is the name read for it.
        // Several drawn texts can share one name: "UPLOAD", "1.0" and "MB" are all read as "UPLOAD
        // 1.0 MB". The cases must be listed in reading order.
        testing::expectCarriedInOrder(kit.page()->window(), kit.visibleTexts(), cases);
    }

    // Goes through a real click on the tab, so the page changes panel the way a user would make
    // it. Panel pointers taken before this call should be fetched again.
    void openTab(const char* name) { kit.click(kit.find(QStringLiteral("network.tab.") + QLatin1String(name))); }

    // The order of these members matters. The initialiser of `container` calls `service()` and
    // `proofTargets()`, which read the ports, clock, network and hub, so all of those come first.
    // `kit` is built on the container and comes last. Destruction runs the other way, so the page
    // goes before the container and the container before the fakes.
    LoopbackPorts m_ports;
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<testing::FakeNetworkState> network = std::make_shared<testing::FakeNetworkState>();
    std::shared_ptr<engine::ChannelHub> hub = std::make_shared<engine::ChannelHub>();
    testing::SignedInApp app;
    // One clock serves the provider, the VPN engine and the Wi-Fi service, so a single `advance`
    // moves them all. The engine gets it as a raw pointer and does not keep it alive; the
    // fixture's own `clock` member, destroyed after the container, does.
    ProviderContainer container{app.overrides({
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
        engineSnapshotProvider.overrideWithValue(connectedSession()),
        v2rayEngineProvider.overrideWithValue(
            std::make_shared<V2rayEngine>(V2rayEngine::Options{.clock = clock.get()})),
        wifiInfoServiceProvider.overrideWithValue(service()),
        externalProofTargetsProvider.overrideWithValue(proofTargets()),
    })};
    testing::PageKit kit{container};
};

// Covers the default tab for a guest: the totals of the fixed session, an empty destination list,
// and the absence of what developer mode adds.
TEST_F(NetworkScreenTest, AGuestOpensTheMonitorWithTheSessionsTotals)
{
    ASSERT_TRUE(kit.show("/network"));
    const auto& texts = l10n::tr().network;
    for (const QString& text :
         {texts.title(), texts.eyebrow(), texts.hero.prefix() + texts.hero.accent(), texts.tabs.monitor(),
          texts.tabs.signal(), texts.tabs.ping(), texts.tabs.traceroute(), QStringLiteral("UPLOAD"),
          QStringLiteral("1.0"), QStringLiteral("MB"), QStringLiteral("1023"), QStringLiteral("B"), QStringLiteral("0"),
          QStringLiteral("HOSTS"), QStringLiteral("No traffic yet"),
          QStringLiteral("CLASSIFIED BY MIHOMO RULES · NOTHING LEAVES THE PHONE")})
        EXPECT_TRUE(shows(text)) << text.toStdString();
    EXPECT_FALSE(shows(texts.tabs.transport())) << "the transport tab is for developer mode";
    // The proof section exists for a guest too and is merely hidden, so the check is on visibility
    // and not on whether the item is found.
    EXPECT_FALSE(kit.find(QStringLiteral("network.monitor.proof"))->isVisible());
    const QString hero = texts.hero.prefix() + texts.hero.accent();
    const QString upload = QStringLiteral("UPLOAD 1.0 MB");
    // Drawn as two texts and read as one sentence, with a comma the drawing does not have. Both
    // halves are expected to carry this full name.
    const QString heading = QStringLiteral("PER-DESTINATION TRAFFIC, CLASSIFIED ON DEVICE");
    expectRead({
        {texts.eyebrow(), texts.eyebrow()},
        {hero, hero},
        {texts.tabs.monitor(), texts.tabs.monitor()},
        {texts.tabs.traceroute(), texts.tabs.traceroute()},
        {QStringLiteral("UPLOAD"), upload},
        {QStringLiteral("1.0"), upload},
        {QStringLiteral("MB"), upload},
        {QStringLiteral("1023"), QStringLiteral("DOWNLOAD 1023 B")},
        {QStringLiteral("HOSTS"), QStringLiteral("DESTINATIONS 0 HOSTS")},
        {QStringLiteral("PER-DESTINATION TRAFFIC"), heading},
        {QStringLiteral("CLASSIFIED ON DEVICE"), heading},
        {QStringLiteral("No traffic yet"), QStringLiteral("No traffic yet")},
        {texts.monitor.note(), texts.monitor.note()},
    });
    kit.gallery("network", "analyzer", "monitor");
    // Mirrored, the hero is still one sentence with the blank between its runs, set from the right.
    static_cast<void>(kit.render(false, true));
    EXPECT_TRUE(shows(texts.hero.prefix() + texts.hero.accent()));
    // In a mirrored layout a Qt Quick text keeps its declared alignment and reports the resolved
    // one in the effective property, so that is the one to read here.
    EXPECT_EQ(kit.find(QStringLiteral("network.hero"))->property("effectiveHorizontalAlignment").toInt(),
              int(Qt::AlignRight));
    kit.resize(testing::kDesktopSize);
    kit.gallery("network", "analyzer", "monitor-desktop");
    kit.resize(testing::kPhoneSize);
}

// Follows one proof run from idle to its results: the counters before it, the running state, one
// row per target, and the section going away when developer mode is switched off under an open
// page.
TEST_F(NetworkScreenTest, InDeveloperModeTheProofConnectsToEveryTargetAndSaysNothingWasCaptured)
{
    devModeProvider.set(container, true);
    ASSERT_TRUE(kit.show("/network"));
    EXPECT_TRUE(shows(l10n::tr().network.tabs.transport()));
    ASSERT_TRUE(kit.find(QStringLiteral("network.monitor.proof"))->isVisible());
    EXPECT_TRUE(shows(QStringLiteral("当前模式：Optimized Network（自定义规则 + 直连区域）")));
    // The second number counts the targets that have a result, so it is 0 before the first run and
    // 8 after it.
    EXPECT_EQ(kit.find(QStringLiteral("network.monitor.stat.DIRECT"))->property("text").toString(), "0/0");
    EXPECT_EQ(kit.find(QStringLiteral("network.monitor.runProof"))->property("label").toString(),
              QStringLiteral("Run External Proof"));
    kit.gallery("network", "analyzer", "monitor-proof-idle");

    auto* monitor = panel<MonitorViewModel>();
    ASSERT_TRUE(monitor);
    kit.click(kit.find(QStringLiteral("network.monitor.runProof")));
    // Checked straight after the click, without a wait: the run must be marked as started by the
    // time the click returns, or the wait further down could pass before anything had run.
    EXPECT_TRUE(monitor->proofRunning());
    kit.gallery("network", "analyzer", "monitor-proof-running", false);
    // The 400 ms pause before the route decisions are read runs on the test's clock.
    ASSERT_TRUE(kit.waitFor([&] {
        // The clock moves inside the condition because the connections are real and end at an
        // unknown moment, and only then is the pause armed. A single advance could come too early
        // and leave the run waiting. In steps of 100 ms the 400 ms pause is used up after four
        // rounds from the moment it starts.
        clock->advance(100ms);
        return !monitor->proofRunning();
    }));
    ASSERT_EQ(monitor->proofCount(), 8);
    const QString open = QStringLiteral("127.0.0.1:%1").arg(m_ports.open.serverPort());
    const QStringList shown = kit.visibleTexts();
    // The six direct-region targets share one address, port and label, so the test counts equal
    // rows instead of looking for one.
    EXPECT_EQ(shown.count(open + QStringLiteral(" · Direct-region target")), 6);
    EXPECT_TRUE(shown.contains(open + QStringLiteral(" · Cloudflare")));
    EXPECT_TRUE(shown.contains(QStringLiteral("127.0.0.1:%1 · Google DNS").arg(m_ports.closed)));
    EXPECT_EQ(shown.count(QStringLiteral("未捕获 · TCP fail")), 1) << "the closed port";
    // Reaching a target is not enough to be counted: seven connections succeed, yet both counters
    // stay at 0 of 8 because no route decision was captured for them.
    EXPECT_EQ(kit.find(QStringLiteral("network.monitor.stat.DIRECT"))->property("text").toString(), "0/8");
    EXPECT_EQ(kit.find(QStringLiteral("network.monitor.stat.PROXY"))->property("text").toString(), "0/8");
    EXPECT_TRUE(shown.contains(l10n::tr().network.monitor.uncapturedNote(8)));
    const auto& monitorTexts = l10n::tr().network.monitor;
    // A result row is read as one name, target first and outcome after a comma, so the two texts
    // of the failed row are both expected to carry it.
    const QString closed = QStringLiteral("127.0.0.1:%1 · Google DNS").arg(m_ports.closed);
    expectRead({
        {monitorTexts.proofTitle(), monitorTexts.proofTitle()},
        {monitorTexts.proofBody(), monitorTexts.proofBody()},
        {QStringLiteral("DIRECT"), QStringLiteral("DIRECT 0/8")},
        {QStringLiteral("PROXY"), QStringLiteral("PROXY 0/8")},
        {QStringLiteral("DIRECT-REGION TEST TARGETS"), QStringLiteral("DIRECT-REGION TEST TARGETS")},
        {QStringLiteral("OVERSEAS CONTROLS"), QStringLiteral("OVERSEAS CONTROLS")},
        {closed, closed + QStringLiteral(", 未捕获 · TCP fail")},
        {QStringLiteral("未捕获 · TCP fail"), closed + QStringLiteral(", 未捕获 · TCP fail")},
        {monitorTexts.uncapturedNote(8), monitorTexts.uncapturedNote(8)},
    });
    kit.gallery("network", "analyzer", "monitor-proof-results");

    // Developer mode is switched while the page is open. `settle` lets the page follow the change
    // before the visibility is read.
    devModeProvider.set(container, false);
    kit.settle();
    EXPECT_FALSE(kit.find(QStringLiteral("network.monitor.proof"))->isVisible());
}

// A complete ping run with answers of 0.6 ms, too fast to be believed for a remote host, so the
// caveat has to show next to the results.
TEST_F(NetworkScreenTest, APingRunShowsEachAnswerAndWarnsWhenTheyAreTooFast)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,0.6");
    ASSERT_TRUE(kit.show("/network"));
    openTab("ping");
    auto* ping = panel<PingViewModel>();
    ASSERT_TRUE(ping);
    const auto& texts = l10n::tr().network;
    EXPECT_TRUE(shows(texts.ping.emptyHint()));
    kit.gallery("network", "analyzer", "ping-idle");

    ping->setHost(QStringLiteral("127.0.0.1"));
    kit.click(kit.find(QStringLiteral("network.ping.start")));
    ASSERT_TRUE(ping->running());
    EXPECT_TRUE(kit.find(QStringLiteral("network.ping.start"))->property("disabled").toBool());
    EXPECT_FALSE(kit.find(QStringLiteral("network.ping.host"))->isEnabled()) << "the field rests during a run";
    // Each round first waits for answer `seq` and then moves the clock over the 200 ms gap.
    // Reversing the two would spend the time before the gap's timer exists. The eighth round needs
    // its advance as well, since the run also waits once after the last answer.
    for (int seq = 1; seq <= PingViewModel::kRequests; ++seq) {
        ASSERT_TRUE(kit.waitFor([&] { return ping->roundTrips().size() >= seq; })) << seq;
        // Three answers are in and the clock has not moved on, so the run stands still here and
        // the picture comes out the same each time.
        if (seq == 3)
            kit.gallery("network", "analyzer", "ping-running", false);
        clock->advance(200ms);
    }
    ASSERT_TRUE(kit.waitFor([&] { return !ping->running(); }));
    const QStringList shown = kit.visibleTexts();
    // Eight rows and no more: the summary gives whole milliseconds, so its 0.6 appears as "1" and
    // does not add to this count.
    EXPECT_EQ(shown.count(texts.msValue(QStringLiteral("0.6"))), 8);
    EXPECT_TRUE(shown.contains(texts.ping.seq(QStringLiteral("01"))));
    EXPECT_TRUE(shown.contains(texts.ping.seq(QStringLiteral("08"))));
    EXPECT_TRUE(shown.contains(texts.suspectCaveat()));
    const QString answer = texts.msValue(QStringLiteral("0.6"));
    const auto row = [&](const char* seq) {
        return texts.ping.seq(QString::fromLatin1(seq)) + QStringLiteral(", ") + texts.ping.ttlNone()
            + QStringLiteral(", ") + answer;
    };
    // Average, minimum and maximum are all 1 because each of the eight answers took 0.6 ms and the
    // summary rounds it. The loss is 0 since none is missing.
    expectRead({
        {texts.ping.avg(), texts.ping.avg() + QStringLiteral(" ") + texts.msValue(QStringLiteral("1"))},
        {texts.ping.min(), texts.ping.min() + QStringLiteral(" ") + texts.msValue(QStringLiteral("1"))},
        {texts.ping.max(), texts.ping.max() + QStringLiteral(" ") + texts.msValue(QStringLiteral("1"))},
        {texts.ping.loss(), texts.ping.loss() + QStringLiteral(" ") + texts.ping.lossValue(0)},
        {texts.suspectCaveat(), texts.suspectCaveat()},
        {texts.ping.seq(QStringLiteral("01")), row("01")},
        {answer, row("01")},
        {texts.ping.seq(QStringLiteral("08")), row("08")},
    });
    kit.gallery("network", "analyzer", "ping-suspect");
}

// The end of a ping run is said once, with its summary and the warning when it shows; nothing is
// said while the answers come in.
TEST_F(NetworkScreenTest, TheEndOfAPingRunIsSaidOnceWithItsSummary)
{
    const auto& texts = l10n::tr().network;
    // The summary of a run whose answers all took `ms`.
    const auto summary = [&](const char* ms, int loss) {
        const QString time = texts.msValue(QString::fromLatin1(ms));
        return QStringList{texts.ping.avg() + u' ' + time, texts.ping.min() + u' ' + time,
                           texts.ping.max() + u' ' + time, texts.ping.loss() + u' ' + texts.ping.lossValue(loss)};
    };
    // Three kinds of ending. Answers of 12 ms give a plain summary; 0.6 ms rounds to 1 and adds
    // the caveat; with no answers the times are 0 and the loss is 100, and the caveat stays away
    // although 0 is lower than 0.6.
    const struct {
        const char* mode;
        QStringList said;
    } cases[] = {
        {"reply,12", summary("12", 0)},
        {"reply,0.6", summary("1", 0) << texts.suspectCaveat()},
        {"unknown", summary("0", 100)},
    };
    ASSERT_TRUE(kit.show("/network"));
    openTab("ping");
    auto* ping = panel<PingViewModel>();
    ASSERT_TRUE(ping);
    // Set once for all three runs, because the tab is not changed and the same panel serves them.
    // The waits below count on each start emptying `roundTrips`: with eight entries left from the
    // run before, they would pass at once.
    ping->setHost(QStringLiteral("127.0.0.1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        testing::ScopedEnv mode("KORVEL_PING_STAND_IN", c.mode);
        // The page lives through all the cases and its announcements add up, so each run is
        // measured against the count just before its click.
        const int before = testing::timesSaid(kit.page());
        kit.click(kit.find(QStringLiteral("network.ping.start")));
        for (int seq = 1; seq <= PingViewModel::kRequests; ++seq) {
            ASSERT_TRUE(kit.waitFor([&] { return ping->roundTrips().size() >= seq; })) << seq;
            // The run waits for the clock before its next request, and before it ends.
            EXPECT_EQ(testing::timesSaid(kit.page()), before) << "nothing is said after request " << seq;
            clock->advance(PingViewModel::kGap);
        }
        ASSERT_TRUE(kit.waitFor([&] { return !ping->running(); }));
        // One more and not several: an announcement for each summary value, or a separate one for
        // the caveat, would fail here.
        EXPECT_EQ(testing::timesSaid(kit.page()), before + 1);
        EXPECT_EQ(testing::lastSaid(kit.page()), c.said.join(QStringLiteral(", ")));
    }
}

// The first item of the class `className` inside `item`.
template<typename T>
T* firstInside(QQuickItem* item, const char* className)
{
    // Depth first: a child is tested before its own descendants, and those before the next
    // sibling. `item` itself is not considered, and the result is null when no descendant matches.
    for (QQuickItem* child : item->childItems()) {
        // The class is matched by name because Qt Quick's text classes are declared in private
        // headers and can't be named as types here. Callers ask for `QQuickItem` and read what
        // they need through properties.
        if (child->inherits(className))
            return qobject_cast<T*>(child);
        if (T* found = firstInside<T>(child, className))
            return found;
    }
    return nullptr;
}

// Opens each probe in turn and checks the fonts actually in use on the inner text items, not the
// settings of the controls around them.
TEST_F(NetworkScreenTest, TheHostRowsTypeAndActionAreStyledAlikeInBothProbes)
{
    ASSERT_TRUE(kit.show("/network"));
    // Tab and object names are paired by hand since they don't follow from each other: the
    // traceroute tab holds items named `network.trace`. Spelling out `std::pair` for the first
    // entry gives the compiler the type of the second.
    for (const auto& [tab, name] : {std::pair{"ping", "network.ping"}, {"traceroute", "network.trace"}}) {
        SCOPED_TRACE(tab);
        openTab(tab);
        kit.settle();
        QQuickItem* start = kit.find(QLatin1String(name) + QStringLiteral(".start"));
        QQuickItem* host = kit.find(QLatin1String(name) + QStringLiteral(".host"));
        ASSERT_TRUE(start && host);
        EXPECT_EQ(start->height(), 71);
        auto* caption = firstInside<QQuickItem>(start, "QQuickText");
        ASSERT_TRUE(caption);
        const auto label = caption->property("font").value<QFont>();
        const ui::KorvelText text;
        EXPECT_EQ(label.families().value(0), QLatin1String(ui::KorvelText::kMonoFamily));
        // The expected size is taken from a font built by the same text helper, so the comparison
        // still holds where the helper turns 12 into another point size.
        EXPECT_DOUBLE_EQ(label.pointSizeF(), text.monoFont(12).pointSizeF());
        EXPECT_EQ(label.weight(), QFont::Bold);
        // Spacing is 0.18 of the size: 12 × 0.18 = 2.16. The tolerance takes up the rounding of
        // the value stored in the font.
        EXPECT_NEAR(label.letterSpacing(), 12 * 0.18, 0.01);
        auto* field = firstInside<QQuickItem>(host, "QQuickTextInput");
        ASSERT_TRUE(field);
        const auto typed = field->property("font").value<QFont>();
        EXPECT_EQ(typed.families().value(0), QLatin1String(ui::KorvelText::kSansFamily));
        EXPECT_DOUBLE_EQ(typed.pointSizeF(), text.sansFont(20).pointSizeF());
        EXPECT_EQ(typed.weight(), QFont::DemiBold);
        // The field's box stands as tall as the button beside it.
        EXPECT_EQ(host->height(), start->height());
    }
}

// Each probe's button shows its whole caption inside its 100 × 71 box in every locale, idle and
// during a run: a caption too wide for one line goes on more lines, centred.
TEST_F(NetworkScreenTest, TheProbeButtonsShowTheirWholeCaptionInEveryLocale)
{
    // The captions are functions and not strings because `tr()` has to be read while the locale
    // under test is active. A string taken here would hold the caption of the starting locale
    // through the whole loop.
    const struct {
        const char* tab;
        const char* button;
        QString (*idle)();
        QString (*running)();
    } probes[] = {
        {"ping", "network.ping.start", [] { return l10n::tr().network.ping.cta(); },
         [] { return l10n::tr().network.ping.pinging(); }},
        {"traceroute", "network.trace.start", [] { return l10n::tr().network.trace.cta(); },
         [] { return l10n::tr().network.trace.tracing(); }},
    };
    // The longest running captions, and one written right to left.
    const QList<l10n::AppLocale> pictured{l10n::AppLocale::uzUz, l10n::AppLocale::roRo, l10n::AppLocale::arEg};
    // No echo request is answered, so a run stays under way while the clock stands still.
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "silent");
    ASSERT_TRUE(kit.show("/network"));
    for (const auto& probe : probes) {
        openTab(probe.tab);
        QQuickItem* start = kit.find(QLatin1String(probe.button));
        ASSERT_TRUE(start);
        // Idle comes first, since the click for the second pass starts a run that nothing ends
        // until the clock moves after this loop. All locales are then checked within that one run.
        for (const bool running : {false, true}) {
            if (running) {
                kit.click(start);
                ASSERT_TRUE(start->property("disabled").toBool()) << probe.tab;
            }
            SCOPED_TRACE(std::string(probe.tab) + (running ? " running" : " idle"));
            testing::inEveryLocale([&](l10n::AppLocale locale, const QString& tag) {
                // Drawn, so the button's caption is laid out as shown.
                static_cast<void>(kit.render(false));
                EXPECT_EQ(start->property("label").toString(), running ? probe.running() : probe.idle());
                // The box must keep its size in each locale: a long caption may wrap, but it may
                // not widen or stretch the button. The next check then makes sure that the wrapped
                // lines fit within this box.
                EXPECT_EQ(start->size(), QSizeF(100, 71));
                testing::expectWholeCaptionInside(start);
                if (running && pictured.contains(locale))
                    kit.gallery("network", "analyzer", QStringLiteral("%1-running-%2").arg(probe.tab, tag), false);
            });
        }
        // Every silent request gives up after its three seconds, and the run ends.
        ASSERT_TRUE(kit.waitFor(
            [&] {
                // The requests go one after another, so eight silent pings take at least 8 × 3 =
                // 24 s of test time and as many rounds of this condition. Each timer is armed only
                // after the one before has fired, hence small steps instead of one large jump. The
                // larger limit leaves room for the rounds.
                clock->advance(1s);
                return !start->property("disabled").toBool();
            },
            30000))
            << probe.tab;
    }
}

// The tabs share the row equally and keep their labels on one line, smaller where a locale's word
// would not fit its cell: with four tabs and with the fifth of developer mode.
TEST_F(NetworkScreenTest, EveryTabShowsItsWholeLabelInEveryLocale)
{
    ASSERT_TRUE(kit.show("/network"));
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "five tabs" : "four tabs");
        // Switched under the open page, so the second pass also covers the fifth tab being added
        // to a row that is already laid out.
        devModeProvider.set(container, developer);
        testing::inEveryLocale([&](l10n::AppLocale locale, const QString& tag) {
            static_cast<void>(kit.render(false));
            for (const char* name : {"monitor", "signal", "ping", "traceroute", "transport"}) {
                QQuickItem* tab = kit.find(QStringLiteral("network.tab.") + QLatin1String(name));
                // A failed assertion inside a lambda returns from the lambda only. The rest of
                // this locale is skipped, but the test itself goes on.
                ASSERT_TRUE(tab) << name;
                // The transport tab is found even when developer mode is off, but then has no
                // visible caption to measure.
                if (!tab->isVisible())
                    continue;
                SCOPED_TRACE(name);
                testing::expectWholeCaptionInside(tab);
            }
            if (locale == l10n::AppLocale::taIn)
                kit.gallery("network", "analyzer", QStringLiteral("tabs-%1-%2").arg(developer ? 5 : 4).arg(tag), false);
        });
    }
}

// Compares the boxes of the shown tabs, because a label made smaller to fit one cell must not make
// that cell lower than its neighbours or shift it.
TEST_F(NetworkScreenTest, EveryTabOfTheRowIsAsTallAsTheOthersInEveryLocale)
{
    ASSERT_TRUE(kit.show("/network"));
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "five tabs" : "four tabs");
        devModeProvider.set(container, developer);
        testing::inEveryLocale([&](l10n::AppLocale, const QString&) {
            static_cast<void>(kit.render(false));
            QList<QQuickItem*> shown;
            for (const char* name : {"monitor", "signal", "ping", "traceroute", "transport"}) {
                QQuickItem* tab = kit.find(QStringLiteral("network.tab.") + QLatin1String(name));
                ASSERT_TRUE(tab) << name;
                if (tab->isVisible())
                    shown.append(tab);
            }
            // Guards the `first()` call that follows, which needs a list that is not empty, and
            // makes sure that the mode really gives four or five tabs.
            ASSERT_EQ(shown.size(), developer ? 5 : 4);
            // Scene coordinates, so the comparison does not depend on which parent item each tab
            // sits in.
            const QRectF first = shown.first()->mapRectToScene(shown.first()->boundingRect());
            for (QQuickItem* tab : shown) {
                const QRectF box = tab->mapRectToScene(tab->boundingRect());
                EXPECT_EQ(box.top(), first.top()) << tab->objectName().toStdString();
                EXPECT_EQ(box.height(), first.height()) << tab->objectName().toStdString();
            }
        });
    }
}

// The losing side of a ping run: each request gets a row that reads as timed out, and the summary
// shows the full loss.
TEST_F(NetworkScreenTest, APingWithoutAnswersLosesEveryRequest)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "unknown");
    ASSERT_TRUE(kit.show("/network"));
    openTab("ping");
    auto* ping = panel<PingViewModel>();
    ASSERT_TRUE(ping);
    ping->start();
    for (int seq = 1; seq <= PingViewModel::kRequests; ++seq) {
        ASSERT_TRUE(kit.waitFor([&] { return ping->roundTrips().size() >= seq; })) << seq;
        clock->advance(200ms);
    }
    ASSERT_TRUE(kit.waitFor([&] { return !ping->running(); }));
    const QStringList shown = kit.visibleTexts();
    EXPECT_EQ(shown.count(l10n::tr().network.timeout()), 8);
    // The loss figure is drawn apart from its unit, so the bare number is what to look for: 8 of 8
    // lost is 100.
    EXPECT_TRUE(shown.contains(QStringLiteral("100")));
    EXPECT_FALSE(shown.contains(l10n::tr().network.suspectCaveat()));
    kit.gallery("network", "analyzer", "ping-lost");
}

// Starts a run from the keyboard, leaves the tab in the middle of it and comes back to a fresh,
// idle panel with nothing left running behind it.
TEST_F(NetworkScreenTest, EnterInTheHostFieldStartsARunAndSwitchingTabsDropsIt)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,12.5");
    ASSERT_TRUE(kit.show("/network"));
    openTab("ping");
    QQuickItem* field = kit.find(QStringLiteral("network.ping.host"));
    ASSERT_TRUE(field);
    // `focusField` is called by name through the meta-object, since `QQuickItem` does not declare
    // it. The return value is not looked at; if the field got no focus, Return would start nothing
    // and the check on `running()` would fail.
    QMetaObject::invokeMethod(field, "focusField");
    kit.press(Qt::Key_Return);
    auto* ping = panel<PingViewModel>();
    ASSERT_TRUE(ping && ping->running());
    // Exactly one answer can be waited for because the clock stands still: the run now rests in
    // the gap before its second request, which is the moment to leave it.
    ASSERT_TRUE(kit.waitFor([&] { return ping->roundTrips().size() == 1; }));

    openTab("traceroute");
    openTab("ping");
    // The panel is fetched again because the earlier pointer belongs to the panel left behind by
    // the change of tab and must not be used any more.
    ping = panel<PingViewModel>();
    ASSERT_TRUE(ping);
    EXPECT_FALSE(ping->running());
    EXPECT_EQ(ping->host(), QLatin1String(kDefaultProbeHost));
    EXPECT_TRUE(shows(l10n::tr().network.ping.emptyHint()));
    // Moves past the gap in which the old run was resting. Had that run survived, it would wake
    // here and go on to its next request, and a later wait would show up as a pending timer.
    clock->advance(200ms);
    EXPECT_EQ(clock->pendingTimers(), 0) << "the dropped run stopped";
}

// A trace lists its hops as they come and, once it ends, says its last hop and the warning when it
// shows; nothing is said of the hops on the way.
TEST_F(NetworkScreenTest, ATraceListsTheHopsUpToTheTarget)
{
    const auto& texts = l10n::tr().network;
    // Both `route` cases reach the target in 1.2 ms, and only the one with two hops has the
    // caveat, so here it is the short route and not the time that raises it. `said` is the name of
    // the last row, with the caveat behind it when it shows.
    const struct {
        const char* mode;
        int rows;
        bool caveat;
        const char* state;
        QString said;
    } cases[] = {
        {"route,3", 3, false, "trace-reached",
         QStringLiteral("03, 127.0.0.1, ") + texts.msValue(QStringLiteral("1.2"))},
        {"route,2", 2, true, "trace-near",
         QStringLiteral("02, 127.0.0.1, ") + texts.msValue(QStringLiteral("1.2")) + QStringLiteral(", ")
             + texts.suspectCaveat()},
        // Nobody answers: each hop waits out its silence on the clock, and holds the trace till then.
        {"silent", 12, false, "trace-silent", QStringLiteral("12, * * *, ") + texts.timeout()},
    };
    ASSERT_TRUE(kit.show("/network"));
    openTab("traceroute");
    EXPECT_TRUE(shows(texts.trace.emptyHint()));
    expectRead({{texts.trace.emptyHint(), texts.trace.emptyHint()}});
    kit.gallery("network", "analyzer", "trace-idle", false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Set for each round and put back when the round ends, so a case can't inherit the mode of
        // the one before.
        testing::ScopedEnv mode("KORVEL_PING_STAND_IN", c.mode);
        const bool silent = qstrcmp(c.mode, "silent") == 0;
        auto* trace = panel<TracerouteViewModel>();
        ASSERT_TRUE(trace);
        trace->setHost(QStringLiteral("127.0.0.1"));
        const int before = testing::timesSaid(kit.page());
        kit.click(kit.find(QStringLiteral("network.trace.start")));
        // Runs only for the silent case and stops one hop early: hop 12 ends the trace, and the
        // end is announced, so it belongs to the wait below. Steps of 1 s are shorter than the
        // silence of a single hop, so the list can't grow by two between checks and the comparison
        // with `==` holds.
        for (int hop = 1; silent && hop < c.rows; ++hop) {
            ASSERT_TRUE(kit.waitFor([&] {
                clock->advance(1s);
                return trace->hops().size() == hop;
            })) << hop;
            EXPECT_EQ(testing::timesSaid(kit.page()), before) << "hop " << hop << " is not said";
        }
        ASSERT_TRUE(kit.waitFor(
            [&] {
                // Hops that answer arrive without the clock. Only the silent trace needs it moved,
                // here for its twelfth hop.
                if (silent)
                    clock->advance(1s);
                return !trace->running();
            },
            20000));
        EXPECT_EQ(testing::timesSaid(kit.page()), before + 1);
        EXPECT_EQ(testing::lastSaid(kit.page()), c.said);
        const QStringList shown = kit.visibleTexts();
        EXPECT_EQ(trace->hops().size(), c.rows) << c.mode;
        EXPECT_EQ(shown.contains(texts.suspectCaveat()), c.caveat) << c.mode;
        if (c.rows == 12) {
            EXPECT_EQ(shown.count(QStringLiteral("* * *")), 12);
            EXPECT_EQ(shown.count(texts.timeout()), 12);
            // The stars are expected under the first row's name and the timeout text under the
            // last one's, so together the two cases cover both ends of the list.
            expectRead({{QStringLiteral("* * *"), QStringLiteral("01, * * *, ") + texts.timeout()},
                        {texts.timeout(), QStringLiteral("12, * * *, ") + texts.timeout()}});
        } else {
            EXPECT_TRUE(shown.contains(QStringLiteral("10.9.0.1")));
            // Each hop before the target shows a dash in place of a time, so a route of three has
            // two of them. The target's own row shows 1.2 ms.
            EXPECT_EQ(shown.count(QStringLiteral("—")), c.rows - 1) << "time exceeded on the way";
            EXPECT_TRUE(shown.contains(texts.msValue(QStringLiteral("1.2"))));
            // The hop number is padded with zeros to two digits, so 3 becomes "03" as in the row.
            const QString last = QStringLiteral("%1, 127.0.0.1, ").arg(c.rows, 2, 10, QLatin1Char('0'));
            expectRead({{QStringLiteral("10.9.0.1"), QStringLiteral("01, 10.9.0.1, —")},
                        {texts.msValue(QStringLiteral("1.2")), last + texts.msValue(QStringLiteral("1.2"))}});
        }
        kit.gallery("network", "analyzer", c.state);
    }
}

// Steps through three states of the tab: reading, a link whose strength can't be had, and no Wi-Fi
// at all.
TEST_F(NetworkScreenTest, TheSignalTabSaysTheStrengthIsUnavailableOnTheDesktop)
{
    const auto& texts = l10n::tr().network.signal;
    // With a clock and a check time the fake answers only after 500 ms of test time. That holds
    // the page in its reading state until the test moves on. Both must be set before the page is
    // shown and the tab opened.
    network->clock = clock.get();
    network->checkTime = 500ms;
    ASSERT_TRUE(kit.show("/network"));
    openTab("signal");
    EXPECT_TRUE(shows(texts.reading()));
    expectRead({{texts.reading(), texts.reading()}});
    kit.gallery("network", "analyzer", "signal-reading", false);
    clock->advance(500ms);
    // This test puts no handler on the hub for the Wi-Fi channel, so there is no strength to show
    // while the name and addresses still come from the fake network.
    ASSERT_TRUE(kit.waitFor([&] { return shows(texts.unavailableTitle()); }));
    for (const QString& text : {texts.wifiSsid(QStringLiteral("HOME")), texts.live(), texts.unavailableOther(),
                                QStringLiteral("Home"), QStringLiteral("aa:bb:cc:dd:ee:ff"),
                                QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.1"), texts.unavailable()})
        EXPECT_TRUE(shows(text)) << text.toStdString();
    // The history needs strength values to draw, so its caption must be absent together with them.
    EXPECT_FALSE(shows(texts.historyLabel()));
    // The badge shows the network name in capitals and the row below shows it as reported, which
    // is why both "HOME" and "Home" are expected.
    const QString link = texts.wifiSsid(QStringLiteral("HOME")) + QStringLiteral(", ") + texts.live();
    expectRead({
        {texts.wifiSsid(QStringLiteral("HOME")), link},
        {texts.live(), link},
        {texts.unavailableTitle(), texts.unavailableTitle()},
        {texts.unavailableOther(), texts.unavailableOther()},
        {QStringLiteral("Home"), texts.ssid() + QStringLiteral(" Home")},
        {QStringLiteral("aa:bb:cc:dd:ee:ff"), texts.bssid() + QStringLiteral(" aa:bb:cc:dd:ee:ff")},
        {QStringLiteral("192.168.1.20"), texts.localIp() + QStringLiteral(" 192.168.1.20")},
        {QStringLiteral("192.168.1.1"), texts.gateway() + QStringLiteral(" 192.168.1.1")},
        {texts.unavailable(), texts.signalLabel() + QStringLiteral(" ") + texts.unavailable()},
    });
    kit.gallery("network", "analyzer", "signal-unavailable");

    // Only Ethernet is left. The clock moves in two steps: the first brings on the next reading,
    // and the second covers the 500 ms which that reading takes and which start only once it has
    // begun.
    network->kinds = {Transport::Ethernet};
    clock->advance(1s);
    clock->advance(500ms);
    ASSERT_TRUE(kit.waitFor([&] { return kit.find(QStringLiteral("network.signal.wifiOff"))->isVisible(); }));
    const auto& off = l10n::tr().network.wifiOff;
    // The four texts of this panel are read as one name, joined by blanks, so each of them is
    // expected to carry the whole.
    const QString panel = QStringList{off.badge(), off.title(), off.body(), off.footer()}.join(QLatin1Char(' '));
    expectRead({{off.badge(), panel}, {off.title(), panel}, {off.body(), panel}, {off.footer(), panel}});
    kit.gallery("network", "analyzer", "signal-wifi-off");
}

TEST_F(NetworkScreenTest, WithANativeReadingTheSignalTabDrawsTheStrength)
{
    // Answers the Wi-Fi channel with -55, which stands for the platform's own reading. It has to
    // be in place before the signal tab is opened and asks for a value.
    hub->setMethodHandler(
        QStringLiteral("korvel.network/wifi"),
        [](engine::MethodCall) -> QCoro::Task<engine::MethodResult> { co_return engine::MethodResult::success(-55); });
    // With no name reported, the badge falls back to the unknown caption and the name row gives
    // the reason, so the test looks for two different texts.
    network->info.wifiName = std::nullopt;
    ASSERT_TRUE(kit.show("/network"));
    openTab("signal");
    const auto& texts = l10n::tr().network.signal;
    ASSERT_TRUE(kit.waitFor([&] { return shows(QStringLiteral("-55")); }));
    // One value leads to several texts: -55 is rated "Good · same-floor reach", and the signal row
    // shows it as level 3 together with the number.
    for (const QString& text : {texts.wifiSsid(texts.unknownSsid()), QStringLiteral("Good · same-floor reach"),
                                texts.historyLabel(), texts.unknownLocationOff(), texts.signalValue(3, -55)})
        EXPECT_TRUE(shows(text)) << text.toStdString();
    const QString strength = QStringLiteral("-55 ") + texts.dbmUnit() + QStringLiteral(", Good · same-floor reach");
    expectRead({
        {QStringLiteral("-55"), strength},
        {QStringLiteral("Good · same-floor reach"), strength},
        {texts.historyLabel(), texts.historyLabel()},
        {texts.unknownLocationOff(), texts.ssid() + QStringLiteral(" ") + texts.unknownLocationOff()},
        {texts.signalValue(3, -55), texts.signalLabel() + QStringLiteral(" ") + texts.signalValue(3, -55)},
    });
    kit.gallery("network", "analyzer", "signal-strength");
}

// Goes from rejected input to a full success on real sockets, and ends by taking developer mode
// away while its tab is open.
TEST_F(NetworkScreenTest, TheTransportTabRunsTcpThenUdpAgainstLoopbackServers)
{
    LoopbackResolver resolver;
    devModeProvider.set(container, true);
    ASSERT_TRUE(kit.show("/network"));
    openTab("transport");
    auto* transport = panel<TransportViewModel>();
    ASSERT_TRUE(transport);
    EXPECT_TRUE(shows(QStringLiteral(
        "Run a TCP handshake test and a UDP DNS round-trip. Connect the VPN first to verify tunnel transport.")));
    // Each target's fields are grouped under its caption, which tells the two hosts apart.
    for (const char* card : {"network.transport.tcp", "network.transport.udp"}) {
        QQuickItem* field = kit.find(QLatin1String(card) + QStringLiteral(".host"));
        ASSERT_TRUE(field) << card;
        QAccessibleInterface* host = nullptr;
        // Finds the real text input within the field, since that is what takes the focus and what
        // a screen reader lands on. It is matched by class name because its type is in a private
        // Qt header.
        for (QQuickItem* inside : field->findChildren<QQuickItem*>())
            if (inside->inherits("QQuickTextInput"))
                host = QAccessible::queryAccessibleInterface(inside);
        ASSERT_TRUE(host) << card;
        QAccessibleInterface* group = host->parent();
        // Climbs to the nearest ancestor with the grouping role. The body is empty because the
        // loop header does all the work, and `group` ends up null when there is no such ancestor.
        for (; group && group->role() != QAccessible::Grouping; group = group->parent())
            ;
        ASSERT_TRUE(group) << card;
        EXPECT_EQ(group->text(QAccessible::Name),
                  QLatin1String(card).endsWith(QLatin1String("tcp")) ? l10n::tr().network.transport.tcpTarget()
                                                                     : l10n::tr().network.transport.udpTarget());
    }
    kit.gallery("network", "analyzer", "transport-idle");

    // Port 0 is not a valid target, so the run is refused for its input before anything is sent.
    // The message can be checked right after the click, with no wait.
    transport->setFields(QStringLiteral("127.0.0.1"), QStringLiteral("0"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("53"));
    kit.click(kit.find(QStringLiteral("network.transport.run")));
    EXPECT_TRUE(shows(QStringLiteral("Enter a valid TCP host and port.")));
    EXPECT_TRUE(shows(QStringLiteral("0/2"))) << "of 2 OK";
    kit.gallery("network", "analyzer", "transport-input-error", false);

    transport->setFields(QStringLiteral("127.0.0.1"), QString::number(m_ports.open.serverPort()),
                         QStringLiteral("127.0.0.1"), QString::number(resolver.socket.localPort()));
    kit.click(kit.find(QStringLiteral("network.transport.run")));
    // No advance of the clock is needed: both servers answer over real sockets, and the time
    // limits don't come into play.
    ASSERT_TRUE(kit.waitFor([&] { return !transport->running(); }));
    const QStringList shown = kit.visibleTexts();
    EXPECT_TRUE(shown.contains(QStringLiteral("2/2"))) << "of 2 OK";
    EXPECT_TRUE(shown.contains(QStringLiteral("Connected to 127.0.0.1:%1.").arg(m_ports.open.serverPort())));
    EXPECT_TRUE(shown.contains(
        QStringLiteral("Received UDP DNS response from 127.0.0.1:%1, answers=1.").arg(resolver.socket.localPort())));
    EXPECT_TRUE(shown.contains(QStringLiteral("DNS A query over UDP")));
    const auto& transportTexts = l10n::tr().network.transport;
    QStringList outcomes;
    // Expected row names are put together from the view model's own entries, so the test need not
    // know how many milliseconds each probe reported.
    for (const QVariant& result : transport->resultEntries()) {
        const QVariantMap outcome = result.toMap();
        outcomes.append(QStringList{outcome.value("protocol").toString(), outcome.value("message").toString(),
                                    transportTexts.msValue(outcome.value("ms").toInt())}
                            .join(QStringLiteral(", ")));
    }
    // Must come before `outcomes[0]` is read, and stops the test if either protocol has no result.
    ASSERT_EQ(outcomes.size(), 2);
    const QString tcp = QStringLiteral("Connected to 127.0.0.1:%1.").arg(m_ports.open.serverPort());
    expectRead({
        {transportTexts.tcpTarget(), transportTexts.tcpTarget()},
        {transportTexts.udpTarget(), transportTexts.udpTarget()},
        {QStringLiteral("2/2"), transportTexts.status() + QStringLiteral(" ") + transport->status()},
        {tcp, outcomes[0]},
        {QStringLiteral("DNS A query over UDP"), transportTexts.udpMethod() + QStringLiteral(" DNS A query over UDP")},
    });
    kit.gallery("network", "analyzer", "transport-ok");

    // The open tab is the one that developer mode provides. Taking the mode away must leave a
    // valid panel behind, so the page falls back to the monitor, and `transport` is not used after
    // this line.
    devModeProvider.set(container, false);
    kit.settle();
    EXPECT_TRUE(panel<MonitorViewModel>()) << "developer mode off brings back the monitor";
}

// The end of a transport test is said once, with its status and each outcome as its row reads;
// nothing is said while the UDP answer is held.
TEST_F(NetworkScreenTest, TheEndOfATransportTestIsSaidOnceWithItsOutcomes)
{
    LoopbackResolver resolver;
    // Set before the run, so the UDP query waits in the socket while the TCP outcome is already
    // in. This opens the window in which silence can be checked.
    resolver.holding = true;
    // Bound but without a reader. A query sent to it is accepted by the system and gets no reply,
    // whereas a port with no socket could report the query as unreachable. The UDP failure
    // therefore comes from the time limit.
    QUdpSocket silent;
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    const QString open = QString::number(m_ports.open.serverPort());
    const QString answering = QString::number(resolver.socket.localPort());
    const QString quiet = QString::number(silent.localPort());
    const auto& texts = l10n::tr().network.transport;
    const auto status = [&](const char* ok) { return texts.status() + QStringLiteral(" %1/2 OK").arg(ok); };
    // The times follow from the fake clock. With both answering it stands still, so each takes 0
    // ms. With the silent port it moves by the limit of 4 s, which gives "within 4 s." and 4000
    // ms, while the TCP refusal before it still took 0. Input that is rejected has no time and
    // reads as failed, and there is no UDP entry because nothing was sent.
    const struct {
        const char* name;
        QString tcpPort;
        QString udpPort;
        // Lets the held UDP outcome come; none when nothing is sent.
        std::function<void()> release;
        QStringList said;
    } cases[] = {
        {"both answer",
         open,
         answering,
         [&] { resolver.answer(); },
         {status("2"), QStringLiteral("TCP, Connected to 127.0.0.1:%1., ").arg(open) + texts.msValue(0),
          QStringLiteral("UDP, Received UDP DNS response from 127.0.0.1:%1, answers=1., ").arg(answering)
              + texts.msValue(0)}},
        {"both fail",
         QString::number(m_ports.closed),
         quiet,
         [&] { clock->advance(TransportProbes::kLimit); },
         {status("0"), QStringLiteral("TCP, Connection refused, ") + texts.msValue(0),
          QStringLiteral("UDP, No UDP DNS response from 127.0.0.1:%1 within 4 s., ").arg(quiet) + texts.msValue(4000)}},
        {"an input error",
         QStringLiteral("0"),
         answering,
         nullptr,
         {status("0"), QStringLiteral("TCP, Enter a valid TCP host and port., ") + texts.fail()}},
    };
    devModeProvider.set(container, true);
    ASSERT_TRUE(kit.show("/network"));
    openTab("transport");
    auto* transport = panel<TransportViewModel>();
    ASSERT_TRUE(transport);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport->setFields(QStringLiteral("127.0.0.1"), c.tcpPort, QStringLiteral("127.0.0.1"), c.udpPort);
        const int before = testing::timesSaid(kit.page());
        kit.click(kit.find(QStringLiteral("network.transport.run")));
        // With a release to call, the run has to pause between its two outcomes: one result is in,
        // the run is still going and nothing has been said. The input error ends without that
        // pause, so its case skips straight to the end.
        if (c.release) {
            ASSERT_TRUE(kit.waitFor([&] { return transport->results().size() == 1; }));
            EXPECT_TRUE(transport->running()) << "the UDP outcome is held";
            EXPECT_EQ(testing::timesSaid(kit.page()), before);
            c.release();
        }
        ASSERT_TRUE(kit.waitFor([&] { return !transport->running(); }));
        EXPECT_EQ(testing::timesSaid(kit.page()), before + 1);
        EXPECT_EQ(testing::lastSaid(kit.page()), c.said.join(QStringLiteral(", ")));
    }
}

// The end of the external proof is said once, with its counts, each target that failed as its row
// reads and the note; nothing is said while the route decisions wait.
TEST_F(NetworkScreenTest, TheEndOfTheProofIsSaidOnceWithItsCountsAndFailures)
{
    // Taken while the server is still listening: after `close()` its `serverPort()` is 0, and the
    // expected texts would name the wrong port.
    const QString open = QStringLiteral("127.0.0.1:%1").arg(m_ports.open.serverPort());
    const QString failed = QStringLiteral(", 未捕获 · TCP fail");
    const QString google = QStringLiteral("127.0.0.1:%1 · Google DNS").arg(m_ports.closed) + failed;
    // Six equal entries, then the two overseas targets, in the order of `proofTargets()`. The
    // announcement lists the failures in that same order. `google` already ends in the failure
    // text and gets no second one.
    QStringList everyTarget(6, open + QStringLiteral(" · Direct-region target") + failed);
    everyTarget << open + QStringLiteral(" · Cloudflare") + failed << google;
    // The order of the cases is fixed: closing the port can't be undone within the test, so the
    // run that needs it open has to come first.
    const struct {
        const char* name;
        bool closeTheOpenPort;
        QStringList failures;
    } cases[] = {
        {"one target refuses", false, {google}},
        {"every target refuses", true, everyTarget},
    };
    devModeProvider.set(container, true);
    ASSERT_TRUE(kit.show("/network"));
    auto* monitor = panel<MonitorViewModel>();
    ASSERT_TRUE(monitor);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The targets were made with the container and keep the old port number. Once the server
        // is closed, connections to that number are refused as well, and all eight fail.
        if (c.closeTheOpenPort)
            m_ports.open.close();
        const int before = testing::timesSaid(kit.page());
        kit.click(kit.find(QStringLiteral("network.monitor.runProof")));
        // Every attempt is over once the pause before the route decisions is the next thing due.
        ASSERT_TRUE(kit.waitFor([&] { return clock->untilNextTimer() == ExternalProof::kDecisionPause; }));
        EXPECT_EQ(testing::timesSaid(kit.page()), before);
        // Exactly the pause that is pending, so its timer fires here and the route decisions are
        // read.
        clock->advance(ExternalProof::kDecisionPause);
        ASSERT_TRUE(kit.waitFor([&] { return !monitor->proofRunning(); }));
        EXPECT_EQ(testing::timesSaid(kit.page()), before + 1);
        // `+` binds tighter than `<<`, so the failures follow the two counters and the note comes
        // last. With one refusal that makes four parts, and with eight it makes eleven.
        EXPECT_EQ(testing::lastSaid(kit.page()),
                  (QStringList{QStringLiteral("DIRECT 0/8"), QStringLiteral("PROXY 0/8")} + c.failures
                   << l10n::tr().network.monitor.uncapturedNote(8))
                      .join(QStringLiteral(", ")));
    }
}

// Checks the path of the Tab key from the back button to the start button, then the arrow keys
// within the row of tabs.
TEST_F(NetworkScreenTest, EveryControlIsReachableByTabAndATabOpensWithEnter)
{
    ASSERT_TRUE(kit.show("/network"));
    openTab("ping");
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        kit.press(Qt::Key_Tab);
        order.append(focusedName());
        // Each stop is an object a screen reader hears of: named, focusable and focused.
        QAccessibleInterface* stop = QAccessible::queryAccessibleInterface(kit.page()->window()->activeFocusItem());
        ASSERT_TRUE(stop) << order.last().toStdString();
        EXPECT_FALSE(stop->text(QAccessible::Name).isEmpty()) << order.last().toStdString();
        EXPECT_TRUE(stop->state().focusable) << order.last().toStdString();
        EXPECT_TRUE(stop->state().focused) << order.last().toStdString();
    }
    // The tabs are one stop, the tab shown; the arrows reach the others.
    EXPECT_EQ(order, (QStringList{"network.back", "network.tab.ping", "network.ping.host", "network.ping.start"}));
    // Collects what the keyboard can reach, so that the tabs which are not stops of their own are
    // still shown to be reachable.
    const QStringList reach = kit.keyboardReach(4);
    for (const char* name : {"network.tab.monitor", "network.tab.signal", "network.tab.traceroute"})
        EXPECT_TRUE(reach.contains(QLatin1String(name))) << name << " in " << reach.join(", ").toStdString();

    // Right from Ping opens Traceroute and keeps the keyboard on its tab; Left goes back, and
    // Return on the tab shown changes nothing.
    for (int i = 0; i < 12 && focusedName() != QLatin1String("network.tab.ping"); ++i)
        kit.press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QLatin1String("network.tab.ping"));
    kit.press(Qt::Key_Right);
    EXPECT_TRUE(panel<TracerouteViewModel>());
    EXPECT_EQ(focusedName(), QLatin1String("network.tab.traceroute"));
    // The arrow alone reopens Ping. Return then acts on a tab that is already open, and both the
    // panel and the focus must stay as they are.
    kit.press(Qt::Key_Left);
    kit.press(Qt::Key_Return);
    EXPECT_TRUE(panel<PingViewModel>());
    EXPECT_EQ(focusedName(), QLatin1String("network.tab.ping"));
}

// In a window too short for the whole analyzer, Tab scrolls each control it reaches into view, down
// to the proof's button.
TEST_F(NetworkScreenTest, TabScrollsTheControlItReachesIntoView)
{
    // Developer mode makes the page longest and puts the proof's button within reach of Tab. At
    // 420 high the page can't show it all, so the focus has to bring the scrolling with it.
    devModeProvider.set(container, true);
    kit.resize(QSize(430, 420));
    ASSERT_TRUE(kit.show("/network"));
    EXPECT_TRUE(testing::tabIntoViewUntil(kit, QStringLiteral("network.monitor.runProof")));
    kit.resize(testing::kPhoneSize);
}

// A screen reader's Press on a tab chooses it as a click does, and the chosen tab alone reads as
// selected.
TEST_F(NetworkScreenTest, AScreenReaderChoosesATabWithPress)
{
    ASSERT_TRUE(kit.show("/network"));
    // The monitor comes last because the page opens on it. Each case first expects its tab not to
    // be selected, and that would fail for the monitor at the start.
    const struct {
        const char* tab;
        std::function<bool()> shown;
    } cases[] = {
        {"signal", [&] { return panel<SignalViewModel>() != nullptr; }},
        {"ping", [&] { return panel<PingViewModel>() != nullptr; }},
        {"traceroute", [&] { return panel<TracerouteViewModel>() != nullptr; }},
        {"monitor", [&] { return panel<MonitorViewModel>() != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        QAccessibleInterface* tab =
            QAccessible::queryAccessibleInterface(kit.find(QStringLiteral("network.tab.") + QLatin1String(c.tab)));
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_FALSE(tab->state().selected);
        // Uses the accessible action and no mouse event, so it passes only if the tab itself
        // answers to Press.
        ASSERT_TRUE(testing::pressThroughScreenReader(tab));
        kit.settle();
        EXPECT_TRUE(c.shown());
        EXPECT_TRUE(tab->state().selected);
        int selected = 0;
        // `selected` is a one-bit flag and adds as 0 or 1, so the sum is the number of selected
        // tabs. The transport tab is left out because a guest does not see it.
        for (const char* name : {"monitor", "signal", "ping", "traceroute"})
            selected +=
                QAccessible::queryAccessibleInterface(kit.find(QStringLiteral("network.tab.") + QLatin1String(name)))
                    ->state()
                    .selected;
        EXPECT_EQ(selected, 1);
    }
}

// A guest opens the analyzer, turns to the ping tab, replaces the host with a loopback address
// by keyboard and runs eight echo requests through the ping stand-in.
TEST(NetworkJourneyTest, AGuestPingsALoopbackAddressFromThePingTab)
{
    // Set before the kit is made and kept to the end, so the run started from the keyboard finds
    // it. Each answer takes 0.4 ms.
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,0.4");
    auto clock = std::make_shared<testing::FakeClock>();
    auto network = std::make_shared<testing::FakeNetworkState>();
    auto hub = std::make_shared<engine::ChannelHub>();
    // Every address is its own name: no lookup leaves the machine.
    const auto ownName = [](QString name) -> QCoro::Task<QHostInfo> {
        QHostInfo info;
        info.setHostName(name);
        co_return info;
    };
    testing::SignedInApp app;
    // The kit gets overrides and no finished container. Only the clock and the Wi-Fi service are
    // replaced on top of those of the signed-in app, which is all that a ping run needs.
    testing::JourneyKit kit(app.overrides({
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
        wifiInfoServiceProvider.overrideWithValue(std::make_shared<WifiInfoService>(
            WifiInfoService::Options{network, hub, clock, testing::pingStandIn(), ownName})),
    }));

    kit.open(QStringLiteral("/network"));
    // The page may not be built yet when `open` returns, so the test waits for the tab to exist
    // before clicking it.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find(QStringLiteral("network.tab.ping")) != nullptr; }));
    kit.click(kit.find(QStringLiteral("network.tab.ping")));
    QQuickItem* host = kit.find(QStringLiteral("network.ping.host"));
    ASSERT_TRUE(host);
    kit.click(host);
    // The field starts with the default host. Selecting all and deleting clears it; without that,
    // the typed address would be added to the text already there.
    kit.press(Qt::Key_A, Qt::ControlModifier);
    kit.press(Qt::Key_Backspace);
    kit.type(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(host->property("text").toString(), QStringLiteral("127.0.0.1"));
    kit.press(Qt::Key_Return);

    const auto& texts = l10n::tr().network;
    const QString answer = texts.msValue(QStringLiteral("0.4"));
    for (int seq = 1; seq <= PingViewModel::kRequests; ++seq) {
        // Counts the answers on the screen, as this test has no panel to ask. `>=` is enough to
        // know that answer `seq` has arrived, and the exact number is checked after the run.
        ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().count(answer) >= seq; })) << seq;
        clock->advance(200ms);
    }
    // The eighth answer is not yet the end: the run waits out one more gap, spent by the last
    // advance, and then frees the button.
    ASSERT_TRUE(
        kit.waitFor([&] { return !kit.find(QStringLiteral("network.ping.start"))->property("disabled").toBool(); }));
    const QStringList shown = kit.visibleTexts();
    EXPECT_EQ(shown.count(answer), PingViewModel::kRequests);
    EXPECT_TRUE(shown.contains(texts.ping.seq(QStringLiteral("08"))));
    EXPECT_FALSE(shown.contains(texts.timeout()));
    // Return in the field must start the run and nothing else, so the page is still the same one.
    EXPECT_EQ(kit.router().location(), QStringLiteral("/network"));
}

}  // namespace
}  // namespace korvel
