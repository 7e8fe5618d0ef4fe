/*
 * Builds small pieces of QML against the Korvel module and checks what they turn out to be, in two
 * ways. One test runs a table: each case's QML is compiled and instantiated, and a value it
 * computes about itself is read back as the property `probe` and compared with the expected one.
 * The other renders a chip into an image and compares single pixels with exact colours. In both,
 * the engine outlives the components and objects made from it, and an object that fails to build
 * ends its test at once, while a wrong value is recorded and the run goes on.
 */
#include "kit/app/render_item.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::ui {
namespace {

// One row of the table. Keeping the measuring expression in the QML lets a single loop check
// sizes, flags, enums and texts alike.
struct PrimitiveCase {
    const char* name;
    // `probe` has to be declared on the root object, since the loop reads it from there. Many
    // probes reach inner items by position, such as `children[1].children[0]` for a button's
    // caption, so reordering a component's children breaks these cases even when it looks the
    // same.
    const char* qml;  // the component, with `probe` reading what the case checks
    // The type matters as well as the value: a double is compared with a tolerance, anything else
    // exactly. Sizes are therefore written 50.0 rather than 50.
    QVariant expected;
};

TEST(PrimitivesTest, LayoutAndBehaviourOfTheBuildingBlocks)
{
    // Some figures pack or subtract several sizes. A plain button less its caption leaves 36,
    // which is 18 of padding on each side, and an icon brings that to 58, so 22 for icon and gap.
    // Positions are packed as x * 1000 + y: 262012 is x 262, y 12, where a 30 wide element ends at
    // 292, 8 short of the 300 wide bar, and (44 - 20) / 2 = 12 centres it. Mirrored, the same 8 is
    // at the left, giving 8012.
    const PrimitiveCase cases[] = {
        {"multi-line input gets the multi-line keyboard",
         "KorvelInput { maxLines: 5; property var probe: effectiveKeyboardType }", int(Qt::ImhMultiLine)},
        {"single-line input gets plain text", "KorvelInput { property var probe: effectiveKeyboardType }",
         int(Qt::ImhNone)},
        {"a given keyboard kind wins",
         "KorvelInput { maxLines: 5; keyboardType: Qt.ImhDigitsOnly; property var probe: effectiveKeyboardType }",
         int(Qt::ImhDigitsOnly)},
        {"the last row has no bottom line",
         "KorvelRow { last: true; title: 'a'; property var probe: children[children.length - 1].visible }", false},
        {"other rows have one", "KorvelRow { title: 'a'; property var probe: children[children.length - 1].visible }",
         true},
        {"a plain button is as wide as its caption and padding",
         "KorvelBtn { label: 'Go'; property var probe: implicitWidth - children[1].children[0].implicitWidth }", 36.0},
        {"an icon adds its gap and size",
         "KorvelBtn { label: 'Go'; icon: 'zap'; property var probe: implicitWidth - children[1].children[0].implicitWidth }",
         58.0},
        {"lg buttons are 50 high", "KorvelBtn { label: 'Go'; property var probe: height }", 50.0},
        {"md buttons are 42 high", "KorvelBtn { label: 'Go'; size: 'md'; property var probe: height }", 42.0},
        {"a long caption is capped at a narrow parent's width",
         "Item { width: 120; property var probe: btn.width\n"
         "KorvelBtn { id: btn; label: 'A caption far too long for this parent'; icon: 'chevRight' } }",
         120.0},
        {"the capped caption ends with an ellipsis",
         "Item { width: 120; property var probe: btn.children[1].children[0].truncated\n"
         "KorvelBtn { id: btn; label: 'A caption far too long for this parent'; icon: 'chevRight' } }",
         true},
        {"the capped button keeps its trailing icon inside",
         "Item { width: 120; property Item row: btn.children[1]\n"
         "property var probe: row.children[1].visible && row.x >= 18 && row.x + row.width <= btn.width - 18\n"
         "KorvelBtn { id: btn; label: 'A caption far too long for this parent'; icon: 'chevRight' } }",
         true},
        {"a column, sized by its children, leaves the button its content width",
         "Column { property var probe: btn.width === btn.implicitWidth && btn.implicitWidth > 120\n"
         "Item { width: 120; height: 1 }\n"
         "KorvelBtn { id: btn; label: 'A caption far too long for this parent' } }",
         true},
        {"a button without side padding is as wide as its caption",
         "KorvelBtn { sidePadding: 0; label: 'Go'; property var probe: implicitWidth - children[1].children[0].implicitWidth }",
         0.0},
        {"a wrapping button of fixed width sets a long caption whole on centred lines within its padding",
         "KorvelBtn { wrap: true; width: 136; height: 71; label: 'A caption far too long for one line'\n"
         "property Item caption: children[1].children[0]\n"
         "property var probe: caption.lineCount > 1 && !caption.truncated && caption.width === 100 &&\n"
         "caption.contentWidth <= 100 && caption.horizontalAlignment === Text.AlignHCenter }",
         true},
        {"a disabled button is dimmed", "KorvelBtn { label: 'Go'; disabled: true; property var probe: opacity }", 0.45},
        {"the navigation bar is at least 44 high", "KorvelNavBar { title: 'T'; property var probe: implicitHeight }",
         44.0},
        {"the navigation bar's trailing element sits at its end, centred",
         "KorvelNavBar { width: 300; height: implicitHeight; title: 'T'; trailing: Item { width: 30; height: 20 }\n"
         "property var probe: trailing.x * 1000 + trailing.y }",
         262012.0},
        {"mirrored, at its start",
         "KorvelNavBar { width: 300; height: implicitHeight; title: 'T'; trailing: Item { width: 30; height: 20 }\n"
         "LayoutMirroring.enabled: true; property var probe: trailing.x * 1000 + trailing.y }",
         8012.0},
        {"a trailing element given later is placed too",
         "KorvelNavBar { id: bar; width: 300; height: implicitHeight; title: 'T'\n"
         "property Item late: Item { width: 30; height: 20 }\n"
         "Component.onCompleted: bar.trailing = late; property var probe: trailing ? trailing.x * 1000 + trailing.y : -1 }",
         262012.0},
        {"a bar without back leaves its chevron hidden and out of the Tab order",
         "KorvelNavBar { objectName: 'bar'; title: 'T'; property Item chevron: children[0]\n"
         "property var probe: chevron.objectName + (chevron.visible || chevron.activeFocusOnTab) }",
         QStringLiteral("bar.backfalse")},
        {"the home indicator is 22 high", "KorvelHomeIndicator { property var probe: implicitHeight }", 22.0},
        {"the hourly chart is 160 high", "KorvelHourlyTrafficChart { property var probe: height }", 160.0},
        {"the ribbon is laid out at 300 by 60",
         "KorvelRibbon { property var probe: implicitWidth * 1000 + implicitHeight }", 300060.0},
        {"the wordmark reads korvel in every tone",
         "KorvelWordmark { tone: 'bold'; property var probe: children[1].text }", QStringLiteral("korvel")},
        {"chips show their label in capitals",
         "KorvelChip { label: 'Live'; property var probe: children[1].children[1].text }", QStringLiteral("LIVE")},
        {"section headers show theirs in capitals",
         "KorvelSectionHeader { label: 'Account'; property var probe: children[0].text }", QStringLiteral("ACCOUNT")},
    };
    QQmlEngine engine;
    // `import Korvel` is looked up under the import paths, so the resource root is added before
    // any component is compiled.
    engine.addImportPath(QStringLiteral("qrc:/"));
    for (const PrimitiveCase& c : cases) {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport Korvel\n") + c.qml, QUrl(QStringLiteral("qrc:/case.qml")));
        // The root object is created without a parent, so the test owns it; it is destroyed at the
        // end of each pass, before its component and the engine.
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << c.name << ": " << component.errorString().toStdString();
        const QVariant probe = object->property("probe");
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(probe.toDouble(), c.expected.toDouble(), 1e-9) << c.name;
        else
            EXPECT_EQ(probe, c.expected) << c.name << ": " << probe.toString().toStdString();
    }
}

// The chip's border shows on all four sides under the software renderer (no GPU, remote
// sessions), whatever width its label gives it.
TEST(PrimitivesTest, ChipBorderSurvivesTheSoftwareRenderer)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Labels of different lengths give the chip different widths, and so put its right edge in
    // different places.
    for (const char* label : {"This device", "Live", "Active · 3", "w"}) {
        SCOPED_TRACE(label);
        QQmlComponent component(&engine);
        // The label is pasted between single quotes, so one with an apostrophe or a backslash
        // would change the QML. Blue on white gives the border a colour the background lacks, and
        // the `chip` property hands the inner item to the C++ side.
        component.setData(QByteArray("import QtQuick\nimport Korvel\n"
                                     "Rectangle { color: 'white'; property Item chip: c\n"
                                     "KorvelChip { id: c; x: 10; y: 10; color: '#0000ff'; label: '")
                              + label + "' } }",
                          QUrl(QStringLiteral("qrc:/chip.qml")));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        auto* chip = qvariant_cast<QQuickItem*>(object->property("chip"));
        // The picture must hold the chip and the column just right of it: starting at x 10, a chip
        // may be at most 189 wide here.
        const QImage image = testing::renderItem(*qobject_cast<QQuickItem*>(object.get()), QSize(200, 60));
        // `QRect::right()` and `bottom()` name the last pixel inside, not the one after it. A chip
        // 60 wide covers columns 10 to 69, so its right border is expected at 69 and background at
        // 70. The casts drop any fraction of the size.
        const QRect box(10, 10, int(chip->width()), int(chip->height()));
        const int midX = box.center().x();
        const int midY = box.center().y();
        const struct {
            const char* side;
            QPoint pixel;
        } sides[] = {
            {"top", {midX, box.top()}},           {"bottom", {midX, box.bottom()}},
            {"left", {box.left(), midY}},         {"right", {box.right(), midY}},
            {"top right corner", box.topRight()}, {"bottom right corner", box.bottomRight()},
        };
        // `QColor` built from a pixel value ignores its alpha, so `rgb()` always starts with FF
        // and only the red, green and blue parts are really compared.
        for (const auto& side : sides)
            EXPECT_EQ(QColor(image.pixel(side.pixel)).rgb(), 0xFF0000FFu) << side.side;
        // The border is one pixel: just inside and outside it is background.
        EXPECT_EQ(QColor(image.pixel(box.right() - 1, box.top() + 1)).rgb(), 0xFFFFFFFFu);
        EXPECT_EQ(QColor(image.pixel(box.right() + 1, midY)).rgb(), 0xFFFFFFFFu);
    }
}

}  // namespace
}  // namespace korvel::ui
