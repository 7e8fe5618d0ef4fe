#include "kit/app/accessibility_check.h"
#include "kit/app/virtual_frames.h"
#include "screen_reader.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::testing {
namespace {

// Pages of a few items in a shown window, read the way a screen reader reads them.
class AccessibilityCheckTest : public ::testing::Test {
protected:
    QQuickItem* load(const QByteArray& qml)
    {
        QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Korvel\nItem {\n" + qml + "\n}",
                          QUrl(QStringLiteral("qrc:/accessibility_check_test.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        window = std::make_unique<QQuickWindow>();
        window->resize(300, 300);
        root->setParentItem(window->contentItem());
        root->setSize(QSizeF(300, 300));
        window->show();
        for (int i = 0; i < 5; ++i)
            frames.step();
        return root.get();
    }

    [[nodiscard]] QQuickItem* named(const char* name) const
    {
        return root->findChild<QQuickItem*>(QLatin1String(name));
    }

    // The accessible object a screen reader meets first at the named piece: its own, or the first
    // one inside it (an input's field) that is not left out of the tree.
    [[nodiscard]] QAccessibleInterface* said(const char* name) const
    {
        QList<QQuickItem*> items{named(name)};
        for (qsizetype i = 0; i < items.size() && items[i]; ++i) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(items[i]);
            if (face
                && !QQmlProperty::read(items[i], QStringLiteral("Accessible.ignored"), qmlContext(items[i])).toBool())
                return face;
            items.append(items[i]->childItems());
        }
        return nullptr;
    }

    QQmlEngine engine;
    VirtualFrames frames;
    std::unique_ptr<QQuickItem> root;
    std::unique_ptr<QQuickWindow> window;
};

// Each page's faults, whole: what a screen reader cannot read, a control it cannot name or whose
// press does nothing, a Tab stop it cannot see or name; what it can, or what the user cannot see
// either, is no fault.
TEST_F(AccessibilityCheckTest, NamesEveryTextNoObjectCarriesAndEveryActionThatDoesNothing)
{
    const struct {
        const char* page;
        const char* qml;
        QStringList faults;
    } cases[] = {
        {"a bare text, which says its text once a screen reader is on", R"(Text { text: "Not connected." })", {}},
        {"a named text",
         R"(Text { text: "Not connected."; Accessible.role: Accessible.StaticText;
                                   Accessible.name: text })",
         {}},
        {"a row that says it all",
         R"(Item { objectName: "plan"; width: 200; height: 40; Accessible.role: Accessible.StaticText
                   Accessible.name: "Japan, 5 GB for 30 days, $12"
                   Text { text: "JAPAN" } Text { y: 20; text: "5 GB  ·  30 days" } })",
         {}},
        {"a row that leaves a text out, which then says it itself",
         R"(Item { objectName: "plan"; width: 200; height: 40; Accessible.role: Accessible.StaticText
                   Accessible.name: "Japan"
                   Text { text: "Japan" } Text { y: 20; text: "$12" } })",
         {}},
        {"a text the page leaves out of the tree",
         R"(Text { objectName: "fig"; text: "12 ms"; Accessible.ignored: true })",
         {R"(text "12 ms" ("fig") is carried by no accessible object)"}},
        {"a field named by the label beside it",
         R"(Text { text: "Email" } TextInput { y: 20; width: 100; height: 20; Accessible.role: Accessible.EditableText
                   Accessible.name: "Email" })",
         {}},
        {"texts no one sees",
         R"(Text { text: "hidden"; visible: false } Text { text: "clear"; opacity: 0 }
                                 Text { x: 400; text: "outside" } Text { text: "— · ›" }
                                 Item { clip: true; width: 100; height: 20; Text { y: 30; text: "scrolled away" } })",
         {}},
        {"a control without a name",
         R"(Item { objectName: "icon"; width: 20; height: 20
                                        Accessible.role: Accessible.Button; Accessible.focusable: true
                                        Accessible.onPressAction: {} })",
         {R"(control "icon" has a Press action and no name)"}},
        {"a control whose press does nothing",
         R"(Item { objectName: "row"; width: 20; height: 20; Accessible.role: Accessible.Button
                   Accessible.name: "Settings"; Accessible.focusable: true })",
         {R"(control "row" ("Settings"): its Press action does nothing)"}},
        {"a check box that only presses",
         R"(Item { objectName: "switch"; width: 20; height: 20; Accessible.role: Accessible.CheckBox
                   Accessible.name: "Kill switch"; Accessible.focusable: true
                   Accessible.onPressAction: {} })",
         {R"(control "switch" ("Kill switch"): its Toggle action does nothing)"}},
        {"a control that presses and toggles",
         R"(Item { width: 20; height: 20; Accessible.role: Accessible.CheckBox; Accessible.name: "Kill switch"
                   Accessible.focusable: true
                   Accessible.onPressAction: {}
                   Accessible.onToggleAction: {} })",
         {}},
        {"a control that takes no input and reads as available",
         R"(Item { objectName: "agent"; width: 20; height: 20; property bool interactive: false
                   Accessible.role: Accessible.CheckBox; Accessible.name: "Travel agent"; Accessible.focusable: false
                   Accessible.onPressAction: {}
                   Accessible.onToggleAction: {} })",
         {R"(control "agent" ("Travel agent") takes no input and reads as available)"}},
        {"a switch that takes no input, which reads as unavailable",
         R"(KorvelSwitch { interactive: false; label: "Travel agent" })",
         {}},
        {"a disclosure that does not say whether it is open",
         R"(Item { objectName: "topUp"; width: 20; height: 20; activeFocusOnTab: true
                   readonly property bool expandable: true
                   Accessible.role: Accessible.Button; Accessible.name: "Top up"
                   Accessible.onPressAction: {} })",
         {R"(control "topUp" ("Top up") says it opens part of the page but not whether it is open)"}},
        {"a disclosure that does", R"(KorvelBtn { label: "Top up"; expandable: true })", {}},
        {"a Tab stop of no size at the trailing edge, read where it stands",
         R"(Item { x: 290; activeFocusOnTab: true; Accessible.role: Accessible.List; Accessible.name: "Plans" })",
         {}},
        {"a control mirrored by a transform, read where it is drawn",
         R"(Item { x: 100; width: 80; height: 20; transform: Scale { xScale: -1 }
                   KorvelBtn { width: 80; label: "Continue" } })",
         {}},
        {"a Tab stop a screen reader cannot see",
         R"(Item { objectName: "range"; width: 40; height: 20; activeFocusOnTab: true })",
         {R"(Tab stop "range" is no accessible object)"}},
        {"a Tab stop without a name",
         R"(Item { objectName: "range"; width: 40; height: 20; activeFocusOnTab: true
                   Accessible.role: Accessible.StaticText })",
         {R"(text "range" says nothing)", R"(Tab stop "range" has no name)"}},
        {"a heading that says nothing",
         R"(Item { objectName: "title"; width: 40; height: 20; Accessible.role: Accessible.Heading })",
         {R"(heading "title" says nothing)"}},
        {"a bar without a title, which reads as no heading until it has one", R"(KorvelNavBar { width: 300 })", {}},
        {"a notification that shows though nothing is being said",
         R"(Item { width: 1; height: 1; Accessible.role: Accessible.Notification; Accessible.name: "Copied" }
            Item { width: 1; height: 1; visible: false; Accessible.role: Accessible.Notification
                   Accessible.name: "Saved" })",
         {R"(notification "Copied" still shows after it was said)"}},
        {"a named Tab stop, and one disabled",
         R"(Item { width: 40; height: 20; activeFocusOnTab: true; Accessible.role: Accessible.StaticText
                   Accessible.name: "LIVE" }
            Item { width: 40; height: 20; activeFocusOnTab: true; enabled: false })",
         {}},
        {"page tabs and a radio button that set their roles themselves",
         R"(Item { objectName: "tabs"; width: 80; height: 20; Accessible.role: Accessible.PageTabList
                   Item { objectName: "day"; width: 40; height: 20; activeFocusOnTab: true
                          Accessible.role: Accessible.PageTab; Accessible.name: "24H" } }
            Item { objectName: "theme"; y: 30; width: 40; height: 20; activeFocusOnTab: true
                   Accessible.role: Accessible.RadioButton; Accessible.name: "Dark"
                   Accessible.onPressAction: {}
                   Accessible.onToggleAction: {} })",
         {R"("tabs" reads as a group of page tabs but is no KorvelChoiceGroup)",
          R"("day" ("24H") reads as one of a group but is no KorvelChoice)",
          R"("theme" ("Dark") reads as one of a group but is no KorvelChoice)"}},
        {"page tabs from the group piece",
         R"(KorvelChoiceGroup { id: group; width: 80; height: 20; tabs: true; current: 0
                               Row { KorvelChoice { group: group; index: 0; name: "LIVE"; width: 40; height: 20 }
                                     KorvelChoice { group: group; index: 1; name: "24H"; width: 40; height: 20 } } })",
         {}},
        {"a painted graph carries what it draws", R"(KorvelNetworkGraph { width: 300; height: 160 })", {}},
        {"a chart with its readouts and hours",
         R"(KorvelHourlyTrafficChart { width: 300; upHourly: [0, 1000, 0, 0, 0, 0, 0, 5000]
                                       downHourly: [2000, 0, 0, 0, 0, 0, 0, 9000]
                                       start: new Date(2026, 0, 5, 22) })",
         {}},
        {"a chart without traffic", R"(KorvelHourlyTrafficChart { width: 300 })", {}},
        {"a painted graph that the page names otherwise",
         R"(KorvelNetworkGraph { width: 300; height: 160; Accessible.name: "Traffic" })",
         {R"(text "DOWNLINK" (KorvelNetworkGraph) is carried by no accessible object)",
          R"(text "UPLINK" (KorvelNetworkGraph) is carried by no accessible object)",
          R"(text "NO SIGNAL" (KorvelNetworkGraph) is carried by no accessible object)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(load(c.qml));
        EXPECT_EQ(accessibilityFaults(*window), c.faults);
    }
}

// Painted items carry what they draw: their role, and as their name their texts (worded as a
// reader says them) unless the page names them; the name follows what they draw, and a press on a
// drawn card clicks it.
TEST_F(AccessibilityCheckTest, PaintedItemsCarryWhatTheyDrawAndPressAsAClickDoes)
{
    turnAccessibilityOn();
    ASSERT_TRUE(load(R"(
        property int clicks: 0
        KorvelNavBar { objectName: "bar"; width: 300; title: "Locations" }
        KorvelNetworkGraph { objectName: "graph"; y: 50; width: 300; height: 160 }
        EsimMarketRow { objectName: "row"; y: 220; width: 300; height: 56; title: "Japan"; count: 12
                        onClicked: clicks++ }
        EsimMarketRow { objectName: "named"; y: 280; width: 300; height: 20; title: "Asia"; count: 3
                        Accessible.name: "Asia, 3 countries" }
    )"));
    const struct {
        const char* item;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {"bar", QAccessible::Heading, "Locations"},
        {"graph", QAccessible::StaticText, "DOWNLINK \u2014, UPLINK \u2014, NO SIGNAL"},
        {"row", QAccessible::Button, "Japan, 12 plans"},
        {"named", QAccessible::Button, "Asia, 3 countries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(named(c.item));
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name));
    }

    named("bar")->setProperty("title", QStringLiteral("Servers"));
    named("row")->setProperty("title", QStringLiteral("Japan and Korea"));
    named("graph")->setProperty("connected", true);
    named("graph")->setProperty("downSamples", QVariantList{1200.0});
    named("graph")->setProperty("upSamples", QVariantList{300.0});
    named("named")->setProperty("title", QStringLiteral("Europe"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named("bar"))->text(QAccessible::Name), QStringLiteral("Servers"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named("row"))->text(QAccessible::Name),
              QStringLiteral("Japan and Korea, 12 plans"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named("graph"))->text(QAccessible::Name),
              QStringLiteral("DOWNLINK 1.2 KB/s, UPLINK 0.3 KB/s"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named("named"))->text(QAccessible::Name),
              QStringLiteral("Asia, 3 countries"));

    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(named("row"));
    ASSERT_TRUE(row->actionInterface());
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(root->property("clicks").toInt(), 1);
    // The page's own name stays, and says no longer what the row draws.
    EXPECT_EQ(accessibilityFaults(*window),
              QStringList{R"(text "Europe" ("named") is carried by no accessible object)"});
}

// The design system's pieces say their texts in one object each, and a screen reader's press does
// what a click does: nothing on a disabled button.
TEST_F(AccessibilityCheckTest, DesignPiecesSayTheirTextsAndPressAsAClickDoes)
{
    turnAccessibilityOn();
    ASSERT_TRUE(load(R"(
        property int taps: 0
        Column {
            KorvelBtn { objectName: "off"; label: "Email me a magic link"; disabled: true; onTap: taps += 100 }
            KorvelIconButton { objectName: "iconOff"; label: "Close"; icon: "x"; disabled: true }
            KorvelTextButton { objectName: "text"; label: "Resend"; onTap: taps++ }
            KorvelSectionHeader { objectName: "section"; width: 300; label: "Recent" }
            KorvelCardNote { objectName: "note"; width: 300; text: "Plans renew by hand." }
            KorvelSpanLabel { objectName: "spans"; spans: [{"text": "Your traffic is "}, {"text": "EXPOSED", "tint": "danger"}] }
            KorvelWordmark { objectName: "mark" }
            KorvelInput { objectName: "to"; width: 300; hint: "To" }
            KorvelRow { objectName: "row"; width: 300; title: "VPN DNS"; subtitle: "Resolvers"; value: "1.1.1.1, 1.0.0.1"
                        tappable: true; onTap: taps += 10 }
        }
    )"));
    const struct {
        const char* piece;
        QAccessible::Role role;
        const char* name;
        const char* description;
        bool disabled = false;
    } cases[] = {
        {"off", QAccessible::Button, "Email me a magic link", nullptr, true},
        {"iconOff", QAccessible::Button, "Close", nullptr, true},
        {"text", QAccessible::Button, "Resend"},
        {"section", QAccessible::Heading, "Recent"},
        {"note", QAccessible::StaticText, "Plans renew by hand."},
        {"spans", QAccessible::StaticText, "Your traffic is EXPOSED"},
        {"mark", QAccessible::StaticText, "korvel"},
        {"to", QAccessible::EditableText, "To"},
        {"row", QAccessible::Button, "VPN DNS", "Resolvers, 1.1.1.1, 1.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        QAccessibleInterface* face = said(c.piece);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_EQ(face->text(QAccessible::Name).toCaseFolded(), QString::fromUtf8(c.name).toCaseFolded());
        EXPECT_EQ(face->text(QAccessible::Description), QString::fromUtf8(c.description ? c.description : ""));
        EXPECT_EQ(face->state().disabled, c.disabled);
    }
    EXPECT_EQ(accessibilityFaults(*window), QStringList());

    // Pressed as a screen reader presses: the text button taps, the disabled button does not.
    for (const char* piece : {"text", "off", "row"})
        QAccessible::queryAccessibleInterface(named(piece))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(root->property("taps").toInt(), 11);
}

// A control drawn unavailable reads as unavailable, and one that opens part of the page reads as
// open or closed, as they change. (That each change is told is seen on the desktop's bus.)
TEST_F(AccessibilityCheckTest, ControlsSayWhetherTheyAreAvailableAndOpen)
{
    turnAccessibilityOn();
    ASSERT_TRUE(load(R"(
        property bool off: true
        property bool open: false
        property bool opens: true
        Column {
            KorvelBtn { objectName: "send"; label: "Email me a magic link"; disabled: off }
            KorvelIconButton { objectName: "close"; label: "Close"; icon: "x"; disabled: off }
            Item {
                objectName: "field"; width: 10; height: 10; enabled: !off
                Accessible.role: Accessible.EditableText; Accessible.name: "E-mail"
            }
            Item {
                readonly property bool expandable: opens
                readonly property bool expanded: open
                objectName: "drawer"; width: 10; height: 10
                Accessible.role: Accessible.Button; Accessible.name: "DEVELOPER"
                Accessible.onPressAction: open = !open
            }
            KorvelLabel {
                objectName: "eyebrow"; text: "NO TUNNEL"
                Accessible.role: Accessible.StaticText; Accessible.name: text; Accessible.onPressAction: open = !open
            }
        }
    )"));
    const auto state = [this](const char* piece) {
        return QAccessible::queryAccessibleInterface(named(piece))->state();
    };
    for (const char* piece : {"send", "close", "field"}) {
        SCOPED_TRACE(piece);
        EXPECT_TRUE(state(piece).disabled);
    }
    EXPECT_TRUE(state("drawer").expandable);
    EXPECT_TRUE(state("drawer").collapsed);
    EXPECT_FALSE(state("drawer").expanded);
    EXPECT_FALSE(state("drawer").disabled);

    root->setProperty("off", false);
    root->setProperty("open", true);
    for (const char* piece : {"send", "close", "field"}) {
        SCOPED_TRACE(piece);
        EXPECT_FALSE(state(piece).disabled);
    }
    EXPECT_TRUE(state("drawer").expanded);
    EXPECT_FALSE(state("drawer").collapsed);

    // Each action is offered once, and a text offers none, even where its item can act as a button.
    for (const char* piece : {"send", "close", "drawer"}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(named(piece))
                      ->actionInterface()
                      ->actionNames()
                      .count(QAccessibleActionInterface::pressAction()),
                  1);
    }
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(named("eyebrow"))
                     ->actionInterface()
                     ->actionNames()
                     .contains(QAccessibleActionInterface::pressAction()));

    // A line that no longer opens anything is neither open nor closed.
    root->setProperty("opens", false);
    EXPECT_FALSE(state("drawer").expandable);
    EXPECT_FALSE(state("drawer").expanded);
}

// A switch drawn off that takes no input reads as unavailable and offers nothing to do; once it
// takes input, it reads as available and its toggle toggles.
TEST_F(AccessibilityCheckTest, ASwitchThatTakesNoInputReadsAsUnavailable)
{
    turnAccessibilityOn();
    ASSERT_TRUE(load(R"(
        property bool shownOnly: true
        property int toggles: 0
        KorvelSwitch { objectName: "agent"; label: "Travel agent"; interactive: !shownOnly; onToggled: toggles++ }
    )"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(named("agent"));
    ASSERT_TRUE(face && face->actionInterface());
    const QStringList acts{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()};
    EXPECT_TRUE(face->state().disabled);
    for (const QString& act : acts)
        EXPECT_FALSE(face->actionInterface()->actionNames().contains(act)) << act.toStdString();

    root->setProperty("shownOnly", false);
    EXPECT_FALSE(face->state().disabled);
    for (const QString& act : acts)
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(act)) << act.toStdString();
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(root->property("toggles").toInt(), 1);
}

// A text that the object around it already says (over several lines, as its description, or as a
// chip the page named) is not read a second time.
TEST_F(AccessibilityCheckTest, ATextTheObjectAroundItSaysIsReadOnce)
{
    turnAccessibilityOn();
    ASSERT_TRUE(load(R"(
        Column {
            Item {
                width: 300; height: 60
                Accessible.role: Accessible.StaticText
                Accessible.name: "No servers yet.\nA subscription fills this list."
                KorvelLabel { width: 300; text: "No servers yet.\nA subscription fills this list."; wrapMode: Text.Wrap }
            }
            Item {
                width: 300; height: 40
                Accessible.role: Accessible.Button
                Accessible.name: "github.com"
                Accessible.description: "ada@example.com"
                Accessible.onPressAction: {}
                KorvelLabel { text: "github.com" }
                KorvelLabel { y: 20; text: "ada@example.com" }
            }
            Item {
                width: 300; height: 40
                Accessible.role: Accessible.Button
                Accessible.name: "Japan, DATA, 3 GB"
                Accessible.onPressAction: {}
                KorvelChip { label: "DATA" }
            }
        }
    )"));
    readyForScreenReader(*window);
    QStringList read;
    for (QAccessibleInterface* face : shownAccessibleObjects(window.get()))
        read << face->text(QAccessible::Name) + u'|' + face->text(QAccessible::Description);
    for (const QString& text :
         {QStringLiteral("No servers yet."), QStringLiteral("ada@example.com"), QStringLiteral("DATA")})
        EXPECT_EQ(read.filter(text).size(), 1) << text.toStdString() << ": " << read.join(" / ").toStdString();
}

// A text hidden while the object around it says something else (a card named "Loading…") is read
// once it shows, by the object that says it then.
TEST_F(AccessibilityCheckTest, ATextThatShowsWithTheNameAroundItIsReadOnce)
{
    turnAccessibilityOn();
    ASSERT_TRUE(load(R"(
        Item {
            objectName: "card"
            property bool loading: true
            width: 300; height: 40
            Accessible.role: Accessible.Button
            Accessible.name: loading ? "Loading" : "Ada Lovelace, ada@example.com"
            Accessible.onPressAction: {}
            KorvelLabel { visible: !parent.loading; text: "Ada Lovelace" }
        }
    )"));
    readyForScreenReader(*window);
    named("card")->setProperty("loading", false);
    readyForScreenReader(*window);
    QStringList read;
    for (QAccessibleInterface* face : shownAccessibleObjects(window.get()))
        read << face->text(QAccessible::Name);
    EXPECT_EQ(read.filter(QStringLiteral("Ada Lovelace")).size(), 1) << read.join(" / ").toStdString();
}

}  // namespace
}  // namespace korvel::testing
