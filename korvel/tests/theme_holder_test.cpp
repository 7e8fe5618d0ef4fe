#include "ui/korvel/korvel_theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::ui {
namespace {

// Two holders, light and dark, and a dependant that counts its rebuilds.
constexpr const char* kTree = R"(
import QtQuick
import Korvel
Item {
    property alias lightHolder: lightHolder
    property alias darkHolder: darkHolder
    property alias leaf: leaf
    property alias page: page
    property int rebuilds: 0
    Item {
        id: lightHolder
        Item { Item { id: leaf; property color fill: KorvelTheme.tokens.surface; onFillChanged: rebuilds++ } }
    }
    Item { id: darkHolder }
    Item { id: page; Item { id: pageLeaf; objectName: "pageLeaf"; property bool dark: KorvelTheme.tokens.dark } }
}
)";

class ThemeHolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kTree, QUrl(QStringLiteral("qrc:/theme_holder_test.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        holder(QStringLiteral("lightHolder"))->setTokens(KorvelTokens::light());
        holder(QStringLiteral("darkHolder"))->setTokens(KorvelTokens::dark());
    }

    QQuickItem* item(const QString& name) const { return root->property(name.toLatin1()).value<QQuickItem*>(); }
    KorvelTheme* holder(const QString& name) const { return KorvelTheme::attachedTo(item(name)); }

    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(ThemeHolderTest, DependantsRebuildOnlyWhenTheModeChanges)
{
    QQuickItem* leaf = item(QStringLiteral("leaf"));
    EXPECT_EQ(KorvelTheme::of(leaf).mode(), KorvelMode::light);
    const int before = root->property("rebuilds").toInt();

    holder(QStringLiteral("lightHolder"))->setTokens(KorvelTokens::resolve(KorvelMode::light, true));
    EXPECT_EQ(root->property("rebuilds").toInt(), before);

    holder(QStringLiteral("lightHolder"))->setTokens(KorvelTokens::dark());
    EXPECT_EQ(root->property("rebuilds").toInt(), before + 1);
    EXPECT_EQ(leaf->property("fill").value<QColor>(), KorvelTokens::dark().surface());
}

TEST_F(ThemeHolderTest, AnItemMovedBelowAnotherHolderTakesItsSet)
{
    QQuickItem* leaf = item(QStringLiteral("leaf"));
    leaf->setParentItem(item(QStringLiteral("darkHolder")));
    EXPECT_EQ(leaf->property("fill").value<QColor>(), KorvelTokens::dark().surface());
}

// A page that is built first and placed later (a page pushed onto a stack) reaches its
// dependants through the chain of its ancestors.
TEST_F(ThemeHolderTest, APagePlacedLaterRecoloursTheItemsInside)
{
    QQuickItem* page = item(QStringLiteral("page"));
    auto* pageLeaf = page->findChild<QQuickItem*>(QStringLiteral("pageLeaf"));
    ASSERT_TRUE(pageLeaf);
    page->setParentItem(nullptr);
    page->setParentItem(item(QStringLiteral("darkHolder")));
    EXPECT_TRUE(pageLeaf->property("dark").toBool());
    page->setParentItem(item(QStringLiteral("lightHolder")));
    EXPECT_FALSE(pageLeaf->property("dark").toBool());
}

TEST_F(ThemeHolderTest, AnExplicitSetIsKeptWhateverIsAbove)
{
    QQuickItem* leaf = item(QStringLiteral("leaf"));
    KorvelTheme::attachedTo(leaf)->setTokens(KorvelTokens::dark());
    holder(QStringLiteral("lightHolder"))->setTokens(KorvelTokens::light());
    EXPECT_EQ(KorvelTheme::of(leaf).mode(), KorvelMode::dark);
    KorvelTheme::attachedTo(leaf)->resetTokens();
    EXPECT_EQ(KorvelTheme::of(leaf).mode(), KorvelMode::light);
}

}  // namespace
}  // namespace korvel::ui
