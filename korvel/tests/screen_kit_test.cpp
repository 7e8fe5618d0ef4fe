#include "kit/app/memory_preferences_store.h"
#include "kit/app/virtual_frames.h"
#include "kit/wait.h"
#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/korvel_theme.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_theme_provider.h"
#include "ui/korvel/primitives/accessible_states.h"
#include "ui/korvel/primitives/painted_card.h"
#include "ui/korvel/primitives/search_field_frame.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace korvel::ui {
namespace {

// The shared screen pieces in a shown, focused window, driven by keys and the mouse as a user
// would; animations run in virtual frames.
class ScreenKitTest : public ::testing::Test {
protected:
    QQuickItem* load(const char* qml)
    {
        QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport QtQuick.Layouts\nimport Korvel\n") + qml,
                          QUrl(QStringLiteral("qrc:/screen_kit_test.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        window = std::make_unique<QQuickWindow>();
        window->resize(400, 700);
        root->setParentItem(window->contentItem());
        root->setSize(QSizeF(400, 700));
        window->show();
        window->requestActivate();
        for (int i = 0; i < 100 && QGuiApplication::focusWindow() != window.get(); ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::focusWindow(), window.get());
        step();
        return root.get();
    }

    void step(int count = 30)
    {
        for (int i = 0; i < count; ++i)
            frames.step();
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
        step(2);
    }

    // The object name of the focused control: the focused item's or its nearest named ancestor's.
    QString focused() const
    {
        for (QQuickItem* item = window->activeFocusItem(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                return item->objectName();
        }
        return {};
    }

    void type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window.get(), *c);
        step(2);
    }

    QStringList tabThrough(int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            key(Qt::Key_Tab, modifiers);
            names.append(focused());
        }
        return names;
    }

    // A press at `from`, a move in 10-pixel steps to `to`, and a release there.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        const QPoint delta = to - from;
        const int steps = std::max(1, int(delta.manhattanLength() / 10));
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(window.get(), from + delta * i / steps, 16);
            step(1);
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to, 16);
        step();
    }

    // A named object of the page: a QML child, or an item that a view made (tabs, rows).
    QObject* object(const char* name) const
    {
        if (auto* found = root->findChild<QObject*>(QLatin1String(name)))
            return found;
        return findItem(window->contentItem(), QLatin1String(name));
    }

    static QQuickItem* findItem(QQuickItem* item, QLatin1String name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (auto* found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    QVariant prop(const char* name) const { return root->property(name); }

    // Touchpad scrolling over the page as X11 delivers it: pixel deltas without gesture phases.
    void touchpadScroll(int pixels)
    {
        const QPointF at(200, 300);
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(0, pixels), QPoint(0, pixels), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, &touchpad);
        event.setTimestamp(wheelTime += 16);
        QCoreApplication::sendEvent(window.get(), &event);
        step(1);
    }

    const QPointingDevice touchpad{QStringLiteral("test touchpad"),
                                   4242,
                                   QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger,
                                   QInputDevice::Capability::Position | QInputDevice::Capability::PixelScroll,
                                   2,
                                   3};
    ulong wheelTime = 1000;
    testing::VirtualFrames frames;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> root;
};

constexpr const char* kSheetPage = R"(
Item {
    property bool busy: false
    property int confirms: 0
    property int closings: 0
    property alias sheet: sheet

    KorvelBtn { objectName: "open"; label: "Open"; onTap: sheet.open() }

    KorvelSheet {
        id: sheet
        objectName: "sheet"
        onClosed: closings++
        KorvelLabel { text: "Sign out this device?" }
        KorvelBtn {
            objectName: "confirm"; fullWidth: true; variant: "danger"
            label: busy ? "Signing out…" : "Sign out"; disabled: busy
            onTap: confirms++
        }
        KorvelBtn {
            objectName: "cancel"; fullWidth: true; variant: "ghost"; label: "Cancel"; disabled: busy
            onTap: sheet.close()
        }
    }
}
)";

TEST_F(ScreenKitTest, SheetRisesFromTheBottomAndClosesByEscOutsideClickOrDraggingDown)
{
    ASSERT_TRUE(load(kSheetPage));
    auto* sheet = object("sheet");
    ASSERT_TRUE(sheet);
    auto open = [&] {
        QMetaObject::invokeMethod(sheet, "open");
        step();
        EXPECT_TRUE(sheet->property("opened").toBool());
        // Flush with the bottom of the window, as wide as it.
        EXPECT_DOUBLE_EQ(sheet->property("y").toReal() + sheet->property("height").toReal(), 700);
        EXPECT_DOUBLE_EQ(sheet->property("width").toReal(), 400);
    };
    auto closedTimes = [&] { return prop("closings").toInt(); };

    open();
    key(Qt::Key_Escape);
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_EQ(closedTimes(), 1);

    open();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(200, 40));
    step();
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_EQ(closedTimes(), 2);

    // A short drag lets the sheet settle back; one past a quarter of its height closes it.
    open();
    const int top = int(sheet->property("y").toReal());
    drag(QPoint(200, top + 8), QPoint(200, top + 28));
    EXPECT_TRUE(sheet->property("visible").toBool());
    EXPECT_DOUBLE_EQ(sheet->property("y").toReal(), top);
    drag(QPoint(200, top + 8), QPoint(200, top + 8 + int(sheet->property("height").toReal() / 2)));
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_EQ(closedTimes(), 3);
    EXPECT_EQ(prop("confirms").toInt(), 0);
}

// As a desktop dialog does, a sheet takes the keyboard focus onto its first control as it opens,
// keeps it inside while it is open, and gives it back to the control that opened it.
TEST_F(ScreenKitTest, SheetTakesTheFocusKeepsItInsideAndGivesItBackToItsOpener)
{
    ASSERT_TRUE(load(kSheetPage));
    qobject_cast<QQuickItem*>(object("open"))->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    step();
    ASSERT_TRUE(object("sheet")->property("opened").toBool());
    EXPECT_EQ(focused(), QStringLiteral("confirm"));
    EXPECT_EQ(tabThrough(4), (QStringList{"cancel", "confirm", "cancel", "confirm"}));
    EXPECT_EQ(tabThrough(2, Qt::ShiftModifier), (QStringList{"cancel", "confirm"}));
    key(Qt::Key_Return);
    EXPECT_EQ(prop("confirms").toInt(), 1);
    key(Qt::Key_Tab);
    key(Qt::Key_Space);
    step();
    EXPECT_FALSE(object("sheet")->property("visible").toBool());
    EXPECT_EQ(focused(), QStringLiteral("open")) << "back on its opener";
}

// While the owner's action runs its buttons are disabled, and the sheet can still be dismissed.
TEST_F(ScreenKitTest, BusySheetIgnoresItsButtonsButStillCloses)
{
    ASSERT_TRUE(load(kSheetPage));
    auto* sheet = object("sheet");
    QMetaObject::invokeMethod(sheet, "open");
    step();
    root->setProperty("busy", true);
    step(2);
    auto* confirm = qobject_cast<QQuickItem*>(object("confirm"));
    const QPointF centre = confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    key(Qt::Key_Tab);
    key(Qt::Key_Return);
    EXPECT_EQ(prop("confirms").toInt(), 0);
    EXPECT_TRUE(sheet->property("visible").toBool());

    const int top = int(sheet->property("y").toReal());
    drag(QPoint(60, top + 8), QPoint(60, 690));
    EXPECT_FALSE(sheet->property("visible").toBool());

    QMetaObject::invokeMethod(sheet, "open");
    step();
    key(Qt::Key_Escape);
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_EQ(prop("closings").toInt(), 2);
}

// A confirmation has the focus while it is open and gives it back to its opener, however it is
// answered.
TEST_F(ScreenKitTest, ConfirmDialogConfirmsOnEnterAndCancelsOnEscOrCancel)
{
    ASSERT_TRUE(load(R"(
Item {
    property string answers
    KorvelBtn { objectName: "opener"; label: "Reset" }
    KorvelConfirmDialog {
        objectName: "dialog"
        title: "Reset VPN?"
        body: "This disconnects the tunnel."
        confirmLabel: "Reset"
        cancelLabel: "Cancel"
        danger: true
        onConfirmed: answers += "confirmed "
        onCancelled: answers += "cancelled "
    }
}
)"));
    auto* dialog = object("dialog");
    const struct {
        const char* name;
        std::function<void()> act;
        const char* answer;
    } cases[] = {
        {"Enter", [&] { key(Qt::Key_Return); }, "confirmed"},
        {"Esc", [&] { key(Qt::Key_Escape); }, "cancelled"},
        {"outside",
         [&] {
             QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(10, 10));
             step();
         },
         "cancelled"},
        {"Tab to cancel and Enter",
         [&] {
             key(Qt::Key_Tab);
             key(Qt::Key_Tab);
             key(Qt::Key_Return);
         },
         "cancelled"},
        {"Tab to confirm and Space",
         [&] {
             key(Qt::Key_Tab);
             key(Qt::Key_Space);
         },
         "confirmed"},
    };
    QString expected;
    auto* opener = qobject_cast<QQuickItem*>(object("opener"));
    for (const auto& c : cases) {
        opener->forceActiveFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(dialog, "open");
        step();
        ASSERT_TRUE(dialog->property("opened").toBool()) << c.name;
        // The dialog itself has the focus, which a screen reader meets with its title and body.
        EXPECT_EQ(focused(), QStringLiteral("dialog")) << c.name;
        // Every dialog object a screen reader meets on the way to a button says the title.
        int dialogs = 0;
        for (auto* item = qobject_cast<QQuickItem*>(object("confirmDialog.confirm")); item; item = item->parentItem()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
            if (!face || face->role() != QAccessible::Dialog)
                continue;
            ++dialogs;
            EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Reset VPN?")) << item->metaObject()->className();
        }
        EXPECT_EQ(dialogs, 2) << c.name;
        // Centred in the window with its buttons inside its box.
        auto* cancel = qobject_cast<QQuickItem*>(object("confirmDialog.cancel"));
        const qreal bottom = dialog->property("y").toReal() + dialog->property("height").toReal();
        EXPECT_NEAR(dialog->property("y").toReal() + dialog->property("height").toReal() / 2, 350, 1) << c.name;
        EXPECT_LE(cancel->mapToScene(QPointF(0, cancel->height())).y(), bottom) << c.name;
        c.act();
        step();
        EXPECT_FALSE(dialog->property("visible").toBool()) << c.name;
        EXPECT_EQ(focused(), QStringLiteral("opener")) << c.name << ": the focus is back on the dialog's opener";
        expected += QLatin1String(c.answer) + u' ';
        EXPECT_EQ(prop("answers").toString(), expected) << c.name;
    }
    auto* confirm = qobject_cast<QQuickItem*>(object("confirmDialog.confirm"));
    EXPECT_EQ(confirm->property("variant").toString(), QStringLiteral("danger"));
}

constexpr const char* kControlsPage = R"(
Column {
    property int backs: 0
    property int taps: 0
    property int rowTaps: 0
    property string acceptedText
    property string searched
    property int selected: -1

    KorvelNavBar { objectName: "bar"; width: 400; title: "Page"; showBack: true; onBack: backs++ }
    KorvelBtn { objectName: "first"; label: "First"; onTap: taps++ }
    KorvelBtn { objectName: "off"; label: "Off"; disabled: true; onTap: taps += 100 }
    KorvelInput { objectName: "input"; width: 400; label: "Email"; onAccepted: text => acceptedText = text }
    KorvelChip { objectName: "chip"; label: "This device" }
    KorvelRow { objectName: "row"; width: 400; title: "Devices"; tappable: true; onTap: rowTaps++ }
    KorvelRow { objectName: "static"; width: 400; title: "Version" }
    KorvelSearchField { objectName: "search"; width: 400; hint: "Search"; onAccepted: text => searched = text }
    KorvelTabBar { objectName: "tabs"; width: 400; current: Math.max(0, parent.selected); onSelect: tab => selected = tab }
}
)";

TEST_F(ScreenKitTest, TabVisitsEveryEnabledControlInOrderAndEnterOrSpaceActivates)
{
    ASSERT_TRUE(load(kControlsPage));
    // The tab bar is one stop, its current tab.
    EXPECT_EQ(tabThrough(7), (QStringList{"bar.back", "first", "input", "row", "search", "tabBar.tab0", "bar.back"}));
    EXPECT_EQ(tabThrough(2, Qt::ShiftModifier), (QStringList{"tabBar.tab0", "search"}));

    // The focused control shows the ring; the others do not.
    auto* first = qobject_cast<QQuickItem*>(object("first"));
    auto ring = [](QQuickItem* item) { return item->childItems().constLast(); };
    EXPECT_FALSE(ring(first)->isVisible());

    struct Case {
        const char* control;
        int key;
        const char* property;
        QVariant expected;
    };
    const Case cases[] = {
        {"bar.back", Qt::Key_Return, "backs", 1},
        {"bar.back", Qt::Key_Space, "backs", 2},
        {"bar.back", Qt::Key_Enter, "backs", 3},
        {"first", Qt::Key_Return, "taps", 1},
        {"first", Qt::Key_Space, "taps", 2},
        {"first", Qt::Key_Enter, "taps", 3},
        {"row", Qt::Key_Space, "rowTaps", 1},
        {"row", Qt::Key_Return, "rowTaps", 2},
        {"tabBar.tab2", Qt::Key_Return, "selected", 2},
        {"tabBar.tab1", Qt::Key_Space, "selected", 1},
    };
    for (const Case& c : cases) {
        auto* control = qobject_cast<QQuickItem*>(object(c.control));
        control->forceActiveFocus(Qt::TabFocusReason);
        if (QLatin1String(c.control) == QLatin1String("first")
            || QLatin1String(c.control) == QLatin1String("bar.back")) {
            EXPECT_TRUE(ring(control)->isVisible()) << c.control;
        }
        key(c.key);
        EXPECT_EQ(prop(c.property), c.expected) << c.control << " " << c.key;
    }

    // The arrows move along the tab bar and pick the tab they reach, around its ends; Home and End
    // go to the ends. The tab picked last is the bar's one Tab stop.
    const struct {
        int key;
        const char* focused;
    } moves[] = {{Qt::Key_Right, "tabBar.tab2"}, {Qt::Key_Left, "tabBar.tab1"},  {Qt::Key_Left, "tabBar.tab0"},
                 {Qt::Key_Left, "tabBar.tab3"},  {Qt::Key_Right, "tabBar.tab0"}, {Qt::Key_End, "tabBar.tab3"},
                 {Qt::Key_Home, "tabBar.tab0"},  {Qt::Key_Right, "tabBar.tab1"}};
    for (const auto& m : moves) {
        key(m.key);
        EXPECT_EQ(focused(), QLatin1String(m.focused)) << m.key;
        EXPECT_EQ(QStringLiteral("tabBar.tab%1").arg(prop("selected").toInt()), QLatin1String(m.focused)) << m.key;
    }
    EXPECT_EQ(tabThrough(2, Qt::ShiftModifier), (QStringList{"search", "row"}));
    EXPECT_EQ(tabThrough(2), (QStringList{"search", "tabBar.tab1"}));

    // A field's keyboard action fires on Enter.
    QMetaObject::invokeMethod(object("input"), "focusField");
    type("a@b.c");
    key(Qt::Key_Return);
    EXPECT_EQ(prop("acceptedText").toString(), QStringLiteral("a@b.c"));
    QMetaObject::invokeMethod(object("search"), "focusField");
    type("vpn");
    key(Qt::Key_Return);
    EXPECT_EQ(prop("searched").toString(), QStringLiteral("vpn"));
    // With text, the search field's clear control joins the Tab order and clears it.
    EXPECT_EQ(tabThrough(1), QStringList{"searchField.clear"});
    key(Qt::Key_Space);
    EXPECT_EQ(object("search")->property("text").toString(), QString());
    EXPECT_EQ(focused(), QStringLiteral("search"));
}

// What a user types reaches the page through `edited`. A page that binds the text and writes the
// edit back keeps its binding; a field whose bound text nothing writes back, or that has no
// binding, takes the edit itself.
TEST_F(ScreenKitTest, SearchFieldsEditKeepsTheBindingOfAPageThatWritesItBack)
{
    ASSERT_TRUE(load(R"(
Column {
    property string query
    property string ignored
    property int edits: 0
    KorvelSearchField { objectName: "writesBack"; width: 400; text: parent.query; onEdited: text => parent.query = text }
    KorvelSearchField { objectName: "ignores"; width: 400; text: parent.ignored; onEdited: parent.edits++ }
    KorvelSearchField { objectName: "unbound"; width: 400 }
}
)"));
    const struct {
        const char* field;
        const char* source;
        const char* afterSourceChange;
    } cases[] = {
        {"writesBack", "query", "set"},
        {"ignores", "ignored", "ab"},
        {"unbound", nullptr, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QObject* field = object(c.field);
        QMetaObject::invokeMethod(field, "focusField");
        type("ab");
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("ab"));
        if (c.source)
            root->setProperty(c.source, QStringLiteral("set"));
        step(2);
        EXPECT_EQ(field->property("text").toString(), QLatin1String(c.afterSourceChange));
    }
    EXPECT_EQ(prop("query").toString(), QStringLiteral("set"));
    EXPECT_EQ(prop("edits").toInt(), 2);
}

// A page opens with an empty search field that the frame draws alone, named for screen readers;
// the text input is made the first time it is needed, whichever way the user or the page gets
// there, and takes the keys at once.
TEST_F(ScreenKitTest, SearchFieldsInputIsMadeTheFirstTimeItIsNeeded)
{
    constexpr const char* kPage = R"(
Column {
    property string query
    KorvelBtn { objectName: "before"; label: "Before" }
    KorvelSearchField { objectName: "search"; width: 400; hint: "Search"; text: parent.query; onEdited: text => parent.query = text }
    KorvelBtn { objectName: "after"; label: "After" }
}
)";
    const struct {
        const char* way;
        std::function<void()> act;
        const char* typed;
    } cases[] = {
        {"Tab",
         [&] {
             qobject_cast<QQuickItem*>(object("before"))->forceActiveFocus();
             key(Qt::Key_Tab);
         },
         "ab"},
        {"Shift+Tab",
         [&] {
             qobject_cast<QQuickItem*>(object("after"))->forceActiveFocus();
             key(Qt::Key_Tab, Qt::ShiftModifier);
         },
         "ab"},
        {"a click on the glyph",
         [&] {
             QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(20, 60));
             step(2);
         },
         "ab"},
        {"focusField", [&] { QMetaObject::invokeMethod(object("search"), "focusField"); }, "ab"},
        {"text from the page", [&] { root->setProperty("query", QStringLiteral("set")); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        ASSERT_TRUE(load(kPage));
        auto* search = qobject_cast<SearchFieldFrame*>(object("search"));
        ASSERT_FALSE(search->field());
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(search);
        ASSERT_TRUE(named);
        EXPECT_EQ(named->role(), QAccessible::EditableText);
        EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("Search"));

        c.act();
        ASSERT_TRUE(search->field());
        if (*c.typed) {
            EXPECT_EQ(window->activeFocusItem(), search->field());
            type(c.typed);
            EXPECT_EQ(search->property("text").toString(), QLatin1String(c.typed));
        } else {
            EXPECT_EQ(search->field()->property("text").toString(), QStringLiteral("set"));
        }
        // From then on the field is the Tab stop: going back passes it once, after the clear control.
        qobject_cast<QQuickItem*>(object("after"))->forceActiveFocus();
        EXPECT_EQ(tabThrough(3, Qt::ShiftModifier), (QStringList{"searchField.clear", "search", "before"}));
    }
}

// The search field draws its hint at the text's place, from the leading edge, only while the text
// is empty, cut with an ellipsis where the field is too narrow for it, and its glyph before it;
// the field sits in the same place. Its border is a hairline, and the focus ring's width in the
// accent while the field has the keyboard focus.
TEST_F(ScreenKitTest, SearchFieldsHintFollowsTheTextAndTheLayoutAndItsBorderTheFocus)
{
    const struct {
        const char* name;
        int width;
        bool mirrored;
        const char* text;
        bool focused;
    } cases[] = {
        {"empty", 400, false, "", false},          {"empty, mirrored", 400, true, "", false},
        {"narrow", 120, false, "", false},         {"narrow, mirrored", 120, true, "", false},
        {"with text", 400, false, "japan", false}, {"with text, mirrored", 400, true, "japan", false},
        {"focused", 400, false, "", true},         {"focused with text, mirrored", 400, true, "japan", true},
    };
    // After the glyph: its inset, its 16 pixels and the gap after it.
    constexpr int kTextStart = KorvelSizes::kSpaceMd + 16 + KorvelSizes::kSpaceSm;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray page = QByteArray("Item { LayoutMirroring.enabled: ") + (c.mirrored ? "true" : "false")
            + "; LayoutMirroring.childrenInherit: true\nKorvelSearchField { objectName: 'search'; width: "
            + QByteArray::number(c.width) + "; hint: 'Search countries'; text: '" + c.text + "' } }";
        ASSERT_TRUE(load(page.constData()));
        auto* search = qobject_cast<SearchFieldFrame*>(object("search"));
        ASSERT_TRUE(search);
        if (c.focused)
            QMetaObject::invokeMethod(search, "focusField");
        step(2);
        EXPECT_EQ(search->property("fieldFocused").toBool(), c.focused);

        const bool empty = QLatin1String(c.text).isEmpty();
        EXPECT_EQ(search->drawnTexts(), empty ? QStringList{"Search countries"} : QStringList{});
        const auto leading = [&](const QRectF& box) { return c.mirrored ? c.width - box.right() : box.left(); };
        const QRectF hint = search->hintBox();
        EXPECT_EQ(hint.isEmpty(), !empty);
        if (empty) {
            EXPECT_EQ(leading(hint), kTextStart);
        }
        // The field is made once there is text to show or the focus to take, in the text's place.
        ASSERT_EQ(search->field() != nullptr, !empty || c.focused);
        if (search->field()) {
            EXPECT_EQ(leading(QRectF(search->field()->position(), search->field()->size())), kTextStart);
        }

        const QImage frame = window->grabWindow();
        const KorvelTokens tokens = KorvelTheme::attachedTo(search)->tokens();
        const int middle = int(search->height() / 2);
        const QColor border = c.focused ? tokens.accent() : cardHairline(tokens);
        const int ring = c.focused ? KorvelSizes::kFocusRing : 1;
        for (const int x : {0, ring - 1, c.width - ring, c.width - 1})
            EXPECT_EQ(frame.pixelColor(x, middle), border) << x;
        EXPECT_EQ(frame.pixelColor(ring, middle + 10), tokens.surfaceSunken());

        // How many pixels other than the surface lie between `from` and `to`, from the leading edge.
        const auto drawn = [&](int from, int to) {
            int count = 0;
            for (int y = 4; y < int(search->height()) - 4; ++y) {
                for (int x = from; x < to; ++x)
                    count += frame.pixelColor(c.mirrored ? c.width - 1 - x : x, y) != tokens.surfaceSunken();
            }
            return count;
        };
        // The glyph at the leading edge; while the text is empty, the hint after it, within its
        // box, and nothing at the trailing end.
        EXPECT_GT(drawn(KorvelSizes::kSpaceMd, kTextStart), 0);
        if (empty) {
            EXPECT_GT(drawn(kTextStart, kTextStart + 40), 0);
            EXPECT_EQ(drawn(int(std::ceil(leading(hint) + hint.width())), c.width - ring), 0);
            EXPECT_EQ(drawn(kTextStart + 160, c.width - 4), 0);
        }
    }
}

// A multi-line field takes text, and Tab and Shift+Tab leave it for the next and the previous
// control, as from a one-line field, without typing a tab into it.
TEST_F(ScreenKitTest, TabAndShiftTabLeaveAMultiLineField)
{
    ASSERT_TRUE(load(R"(
Column {
    KorvelBtn { objectName: "before"; label: "Before" }
    KorvelInput { objectName: "message"; width: 300; label: "Message"; maxLines: 4 }
    KorvelBtn { objectName: "after"; label: "After" }
}
)"));
    auto* message = qobject_cast<QQuickItem*>(object("message"));
    QMetaObject::invokeMethod(message, "focusField");
    step(2);
    type("hi");
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("after"));
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("hi")) << "no tab typed into it";
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(message->property("fieldFocused").toBool());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), QStringLiteral("before"));
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("hi"));
}

// A field's text, and an empty field's caret, start at the layout's leading edge, where its hint
// starts: at the right in a mirrored layout, in one-line and multi-line fields alike, also when the
// direction changes while the field is shown (a language switch, a picture of the same screen
// mirrored).
TEST_F(ScreenKitTest, AFieldsTextAndCaretStartAtTheLeadingEdge)
{
    const struct {
        bool mirroredFirst;
        bool mirrored;
    } directions[] = {{false, false}, {true, true}, {false, true}, {true, false}};
    for (const auto& d : directions) {
        for (const int lines : {1, 3}) {
            for (const char* text : {"", "200"}) {
                SCOPED_TRACE(std::to_string(lines) + " lines, " + (d.mirroredFirst ? "mirrored" : "not mirrored")
                             + " then " + (d.mirrored ? "mirrored" : "not") + ", text '" + text + "'");
                const QByteArray page = QByteArray("Item { property bool mirrored: ")
                    + (d.mirroredFirst ? "true" : "false")
                    + "; LayoutMirroring.enabled: mirrored; LayoutMirroring.childrenInherit: true\n"
                      "KorvelInput { objectName: 'field'; width: 300; label: 'Label'; hint: 'Hint'; text: '"
                    + text + "'; maxLines: " + QByteArray::number(lines) + " } }";
                ASSERT_TRUE(load(page.constData()));
                auto* field = qobject_cast<QQuickItem*>(object("field"));
                QMetaObject::invokeMethod(field, "focusField");
                step(2);
                root->setProperty("mirrored", d.mirrored);
                step(2);
                QQuickItem* input = window->activeFocusItem();
                ASSERT_TRUE(input && field->isAncestorOf(input));
                // The caret is at the text's end, or where an empty field's text would start.
                const QRectF caret = input->property("cursorRectangle").toRectF();
                const QPointF at = input->mapToItem(field, caret.topLeft());
                // And the text is drawn there: the columns of the input's box that hold ink.
                const QRectF box = input->mapRectToScene(QRectF(0, 0, input->width(), input->height()));
                const QImage drawn = window->grabWindow().copy(box.toAlignedRect());
                int first = drawn.width();
                int last = -1;
                for (int x = 0; x < drawn.width(); ++x) {
                    for (int y = 0; y < drawn.height(); ++y) {
                        if (drawn.pixelColor(x, y) != drawn.pixelColor(drawn.width() / 2, drawn.height() - 1)) {
                            first = std::min(first, x);
                            last = x;
                            break;
                        }
                    }
                }
                if (d.mirrored) {
                    EXPECT_GT(at.x(), field->width() * 0.8) << at.x();
                    EXPECT_GT(first, drawn.width() * 0.6) << first;
                } else {
                    EXPECT_LT(at.x(), field->width() * 0.2) << at.x();
                    EXPECT_LT(last, drawn.width() * 0.4) << last;
                }
            }
        }
    }
}

TEST_F(ScreenKitTest, ScreenReadersGetEachControlsNameAndRole)
{
    // As the app does at start: the states and texts Qt Quick's own accessible items leave out.
    ui::exposeItemStates();
    ASSERT_TRUE(load(kControlsPage));
    auto interfaceOf = [&](const char* name) { return QAccessible::queryAccessibleInterface(object(name)); };
    const struct {
        const char* control;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {"bar.back", QAccessible::Button, "Back"},        {"first", QAccessible::Button, "First"},
        {"row", QAccessible::Button, "Devices"},          {"static", QAccessible::ListItem, "Version"},
        {"chip", QAccessible::StaticText, "This device"}, {"tabBar.tab0", QAccessible::PageTab, "VPN tab"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* face = interfaceOf(c.control);
        ASSERT_TRUE(face) << c.control;
        EXPECT_EQ(face->role(), c.role) << c.control;
        EXPECT_EQ(face->text(QAccessible::Name), QLatin1String(c.name)) << c.control;
    }
    // The tabs are the page tab list's children: a screen reader counts their place among them.
    QAccessibleInterface* list = interfaceOf("tabBar.tab0")->parent();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->childCount(), 4);
    // Each tab says whether it is the selected one, as a page tab does; its press selects it as a
    // click does.
    const struct {
        const char* tab;
        bool selected;
    } tabs[] = {{"tabBar.tab0", true}, {"tabBar.tab1", false}, {"tabBar.tab2", false}, {"tabBar.tab3", false}};
    for (const auto& t : tabs) {
        QAccessibleInterface* face = interfaceOf(t.tab);
        ASSERT_TRUE(face) << t.tab;
        EXPECT_TRUE(face->state().selectable) << t.tab;
        EXPECT_EQ(bool(face->state().selected), t.selected) << t.tab;
        EXPECT_FALSE(face->state().checkable) << t.tab;
    }
    const struct {
        const char* tab;
        QString action;
        int selected;
    } presses[] = {{"tabBar.tab2", QAccessibleActionInterface::pressAction(), 2},
                   {"tabBar.tab3", QAccessibleActionInterface::pressAction(), 3}};
    for (const auto& p : presses) {
        QAccessibleInterface* face = interfaceOf(p.tab);
        ASSERT_TRUE(face->actionInterface()) << p.tab;
        face->actionInterface()->doAction(p.action);
        EXPECT_EQ(prop("selected"), QVariant(p.selected)) << p.tab;
    }
    // The input's field itself is the editable text, named by the label.
    auto* input = qobject_cast<QQuickItem*>(object("input"));
    QMetaObject::invokeMethod(input, "focusField");
    step(2);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(window->activeFocusItem());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Email"));
    // What it holds is read as one run of text (a screen reader splits a line at its attributes'
    // ranges, and an empty range reads as no text).
    type("ada");
    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("ada"));
    int start = -1;
    int end = -1;
    text->attributes(1, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
}

constexpr const char* kPullPage = R"(
Item {
    property int refreshes: 0
    property alias pull: pull
    KorvelPullToRefresh {
        id: pull
        objectName: "pull"
        anchors.fill: parent
        onRefresh: refreshes++
        ListView {
            objectName: "list"
            model: 40
            delegate: KorvelRow { width: 400; title: "Row " + index }
        }
    }
}
)";

TEST_F(ScreenKitTest, PullToRefreshFiresOnADragPastTheTopAndOnF5OrCtrlR)
{
    ASSERT_TRUE(load(kPullPage));
    auto refreshes = [&] { return prop("refreshes").toInt(); };
    auto* pull = object("pull");

    // A drag down that stays short of the threshold only bounces.
    drag(QPoint(200, 100), QPoint(200, 130));
    EXPECT_EQ(refreshes(), 0);
    drag(QPoint(200, 100), QPoint(200, 400));
    EXPECT_EQ(refreshes(), 1);

    key(Qt::Key_F5);
    EXPECT_EQ(refreshes(), 2);
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(refreshes(), 3);

    // While the owner refreshes the spinner shows and nothing starts again.
    pull->setProperty("refreshing", true);
    step(2);
    // A spinner that stopped showing may wait for its deletion outside the scene.
    const auto spinnerShows = [&] {
        QQuickItem* spinner = findItem(window->contentItem(), QLatin1String("pullToRefresh.spinner"));
        return spinner && spinner->isVisible();
    };
    EXPECT_TRUE(spinnerShows());
    key(Qt::Key_F5);
    drag(QPoint(200, 100), QPoint(200, 400));
    EXPECT_EQ(refreshes(), 3);
    pull->setProperty("refreshing", false);
    step();
    EXPECT_FALSE(spinnerShows());

    // A drag up only scrolls the list.
    drag(QPoint(200, 600), QPoint(200, 200));
    EXPECT_FALSE(object("list")->property("atYBeginning").toBool());
    EXPECT_EQ(refreshes(), 3);
}

TEST_F(ScreenKitTest, PullToRefreshFiresOnTouchpadScrollingPastTheTop)
{
    ASSERT_TRUE(load(kPullPage));
    auto* list = object("list");
    auto refreshes = [&] { return prop("refreshes").toInt(); };

    // The list still scrolls by the touchpad, and below its top scrolling up only scrolls.
    for (int i = 0; i < 5; ++i)
        touchpadScroll(-40);
    step();
    const qreal scrolled = list->property("contentY").toReal();
    EXPECT_GT(scrolled, 100);
    for (int i = 0; i < 3; ++i)
        touchpadScroll(20);
    step();
    EXPECT_LT(list->property("contentY").toReal(), scrolled);
    EXPECT_EQ(refreshes(), 0);

    // At the top, scrolling on upwards adds up; the refresh fires once the threshold is passed.
    list->setProperty("contentY", 0);
    step();
    for (int i = 0; i < 3; ++i)
        touchpadScroll(20);
    EXPECT_EQ(refreshes(), 0);
    touchpadScroll(20);
    EXPECT_EQ(refreshes(), 1);
}

// Two pulls on one page, as two pages of a stack are: only a shown, enabled one answers the keys.
constexpr const char* kTwoPullsPage = R"(
Item {
    property int firstRefreshes: 0
    property int secondRefreshes: 0
    property alias first: first
    property alias second: second
    KorvelPullToRefresh {
        id: first
        anchors.fill: parent
        onRefresh: firstRefreshes++
        ListView {}
    }
    Item {
        id: secondPage
        objectName: "secondPage"
        anchors.fill: parent
        visible: false
        KorvelPullToRefresh {
            id: second
            anchors.fill: parent
            onRefresh: secondRefreshes++
            ListView {}
        }
    }
}
)";

TEST_F(ScreenKitTest, PullToRefreshKeysReachOnlyAShownEnabledPull)
{
    ASSERT_TRUE(load(kTwoPullsPage));
    auto* first = prop("first").value<QObject*>();
    auto* second = prop("second").value<QObject*>();
    auto* secondPage = object("secondPage");
    const struct {
        const char* name;
        bool firstShown, firstEnabled, secondPageShown, secondEnabled;
        int firstRefreshes, secondRefreshes;
    } cases[] = {
        {"the first page on top", true, true, false, true, 1, 0},
        {"the second page on top", false, true, true, true, 0, 1},
        {"the second page on top, its pull disabled", false, true, true, false, 0, 0},
        {"both hidden", false, true, false, true, 0, 0},
        // Two shown pulls would both take the keys: neither may refresh on the other's behalf.
        {"both shown", true, true, true, true, 0, 0},
        {"the first page on top again", true, true, false, true, 1, 0},
    };
    for (const auto& c : cases) {
        first->setProperty("visible", c.firstShown);
        first->setProperty("enabled", c.firstEnabled);
        secondPage->setProperty("visible", c.secondPageShown);
        second->setProperty("enabled", c.secondEnabled);
        root->setProperty("firstRefreshes", 0);
        root->setProperty("secondRefreshes", 0);
        step(2);
        key(Qt::Key_F5);
        EXPECT_EQ(prop("firstRefreshes").toInt(), c.firstRefreshes) << c.name;
        EXPECT_EQ(prop("secondRefreshes").toInt(), c.secondRefreshes) << c.name;
        key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(prop("firstRefreshes").toInt(), 2 * c.firstRefreshes) << c.name;
        EXPECT_EQ(prop("secondRefreshes").toInt(), 2 * c.secondRefreshes) << c.name;
    }
}

TEST_F(ScreenKitTest, PullToRefreshKeysFollowThePullToAnotherWindow)
{
    ASSERT_TRUE(load(kPullPage));
    auto refreshes = [&] { return prop("refreshes").toInt(); };
    QQuickWindow other;
    other.resize(400, 700);
    root->setParentItem(other.contentItem());
    other.show();
    other.requestActivate();
    for (int i = 0; i < 100 && QGuiApplication::focusWindow() != &other; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), &other);

    QTest::keyClick(&other, Qt::Key_F5);
    EXPECT_EQ(refreshes(), 1);
    window->requestActivate();
    for (int i = 0; i < 100 && QGuiApplication::focusWindow() != window.get(); ++i)
        QCoreApplication::processEvents();
    key(Qt::Key_F5);
    EXPECT_EQ(refreshes(), 1);
    root->setParentItem(nullptr);
}

TEST_F(ScreenKitTest, PullToRefreshFiresOncePerPullPastTheThreshold)
{
    const struct {
        const char* name;
        std::function<void()> pull;
        int refreshes;
    } cases[] = {
        {"a long drag down", [this] { drag(QPoint(200, 100), QPoint(200, 500)); }, 1},
        {"a short drag down", [this] { drag(QPoint(200, 100), QPoint(200, 140)); }, 0},
        {"a drag up", [this] { drag(QPoint(200, 600), QPoint(200, 200)); }, 0},
        {"touchpad scrolling past the threshold",
         [this] {
             for (int i = 0; i < 5; ++i)
                 touchpadScroll(20);
         },
         1},
        {"touchpad scrolling short of the threshold",
         [this] {
             for (int i = 0; i < 3; ++i)
                 touchpadScroll(20);
         },
         0},
        {"touchpad scrolling broken by a scroll down",
         [this] {
             touchpadScroll(20);
             touchpadScroll(20);
             touchpadScroll(-1);
             touchpadScroll(20);
             touchpadScroll(20);
         },
         0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load(kPullPage));
        c.pull();
        step();
        EXPECT_EQ(prop("refreshes").toInt(), c.refreshes) << c.name;
    }
}

TEST_F(ScreenKitTest, PullToRefreshSpinnerComesWithThePullAndGoesWithIt)
{
    ASSERT_TRUE(load(kPullPage));
    auto* pull = qobject_cast<QQuickItem*>(object("pull"));
    const auto spinner = [&] { return findItem(window->contentItem(), QLatin1String("pullToRefresh.spinner")); };
    // How opaque an item shows within `outer`, whatever items stand between them.
    const auto opacityIn = [](QQuickItem* outer, QQuickItem* item) {
        qreal opacity = 1;
        for (; item && item != outer; item = item->parentItem())
            opacity *= item->opacity();
        return opacity;
    };
    ASSERT_FALSE(spinner());

    // It slides down and fades in as the touchpad pulls, centred over the list.
    const qreal threshold = pull->property("threshold").toReal();
    for (const int pulled : {20, 40, 60}) {
        touchpadScroll(20);
        EXPECT_EQ(pull->property("pull").toReal(), pulled);
        QQuickItem* shown = spinner();
        ASSERT_TRUE(shown) << pulled;
        EXPECT_EQ(shown->mapToItem(pull, QPointF()),
                  QPointF((pull->width() - shown->width()) / 2, KorvelSizes::spaceMd() + pulled - threshold))
            << pulled;
        EXPECT_DOUBLE_EQ(opacityIn(pull, shown), pulled / threshold) << pulled;
        EXPECT_FALSE(shown->property("running").toBool()) << pulled;
    }
    // Scrolling back down ends the pull, and the spinner goes.
    touchpadScroll(-1);
    EXPECT_EQ(pull->property("pull").toReal(), 0);
    EXPECT_FALSE(spinner());

    // While refreshing it stands in place, fully shown and turning.
    pull->setProperty("refreshing", true);
    step(2);
    QQuickItem* turning = spinner();
    ASSERT_TRUE(turning);
    EXPECT_EQ(turning->mapToItem(pull, QPointF()).y(), KorvelSizes::spaceMd());
    EXPECT_EQ(opacityIn(pull, turning), 1);
    EXPECT_TRUE(turning->property("running").toBool());
    pull->setProperty("refreshing", false);
    step(2);
    EXPECT_FALSE(spinner());
}

TEST_F(ScreenKitTest, PullToRefreshRefusesAChildThatIsNoListWithAWarning)
{
    QStringList warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors)
            warnings.append(error.description());
    });
    ASSERT_TRUE(load("KorvelPullToRefresh { Item {} }"));
    EXPECT_EQ(root->property("flickable").value<QQuickItem*>(), nullptr);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains(QLatin1String("holds a Flickable or a ListView, not a QQuickItem")))
        << warnings.front().toStdString();
}

// A page frame whose content is one surface-coloured box.
constexpr const char* kScaffoldPage = R"(
KorvelScaffold {
    contentMaxWidth: 300
    Rectangle {
        objectName: "inner"
        color: KorvelTheme.tokens.surface
    }
}
)";

TEST_F(ScreenKitTest, ScaffoldFillsThePageWithTheChosenSetsBackgroundAndHoldsTheSetForItsContent)
{
    testing::MemoryPreferencesStore store({{"korvel.theme.mode", QStringLiteral("light")}});
    KorvelThemeController controller(store);
    KorvelThemeProvider::of(engine)->setController(&controller);
    ASSERT_TRUE(load(kScaffoldPage));
    for (const KorvelMode mode : {KorvelMode::dark, KorvelMode::light}) {
        testing::wait(controller.setMode(mode));
        step(2);
        const KorvelTokens tokens = mode == KorvelMode::dark ? KorvelTokens::dark() : KorvelTokens::light();
        const QImage frame = window->grabWindow();
        // Beside the column and below it, the page; in the column, the content in the same set.
        EXPECT_EQ(frame.pixelColor(10, 10), tokens.background()) << int(mode);
        EXPECT_EQ(frame.pixelColor(390, 690), tokens.background()) << int(mode);
        EXPECT_EQ(frame.pixelColor(200, 350), tokens.surface()) << int(mode);
    }
}

// On a window already cleared to its background, the page draws none of its own, so that opening
// it repaints only what it shows; it fills the page again once the window's colour and its set
// differ. A mark beneath the page shows where the page draws nothing.
TEST_F(ScreenKitTest, ScaffoldLeavesItsBackgroundToAWindowClearedToIt)
{
    testing::MemoryPreferencesStore store({{"korvel.theme.mode", QStringLiteral("light")}});
    KorvelThemeController controller(store);
    KorvelThemeProvider::of(engine)->setController(&controller);
    ASSERT_TRUE(load(kScaffoldPage));
    QQmlComponent markComponent(&engine);
    markComponent.setData("import QtQuick\nRectangle { color: \"#ff0000\"; z: -1; width: 400; height: 700 }",
                          QUrl(QStringLiteral("qrc:/mark.qml")));
    std::unique_ptr<QQuickItem> mark(qobject_cast<QQuickItem*>(markComponent.create()));
    ASSERT_TRUE(mark);
    mark->setParentItem(window->contentItem());

    const QColor light = KorvelTokens::light().background();
    const QColor dark = KorvelTokens::dark().background();
    const struct {
        QColor window;
        KorvelMode mode;
        QColor shown;
    } cases[] = {
        {light, KorvelMode::light, QColor(0xff, 0, 0)},
        {Qt::white, KorvelMode::light, light},
        {light, KorvelMode::dark, dark},
        {dark, KorvelMode::dark, QColor(0xff, 0, 0)},
    };
    for (const auto& c : cases) {
        window->setColor(c.window);
        testing::wait(controller.setMode(c.mode));
        step(2);
        EXPECT_EQ(window->grabWindow().pixelColor(10, 10), c.shown) << c.window.name().toStdString() << int(c.mode);
    }
}

TEST_F(ScreenKitTest, ScaffoldKeepsItsContentInACentredColumn)
{
    ASSERT_TRUE(load(kScaffoldPage));
    auto* inner = qobject_cast<QQuickItem*>(object("inner"));
    const struct {
        qreal pageWidth, maxWidth;
        QRectF content;
    } cases[] = {
        {400, 300, {50, 0, 300, 700}},
        {400, 600, {0, 0, 400, 700}},
        // On odd widths the column keeps to whole pixels, as centred items do.
        {401, 300, {51, 0, 300, 700}},
        {1001, 600, {201, 0, 600, 700}},
        {1000, 601, {199, 0, 601, 700}},
        {300, 300, {0, 0, 300, 700}},
    };
    for (const auto& c : cases) {
        root->setWidth(c.pageWidth);
        root->setProperty("contentMaxWidth", c.maxWidth);
        step(2);
        EXPECT_EQ(inner->mapRectToItem(root.get(), inner->boundingRect()), c.content)
            << c.pageWidth << " " << c.maxWidth;
    }
}

}  // namespace
}  // namespace korvel::ui
