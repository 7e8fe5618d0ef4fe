/*
 * Lays a page out in a centred column, paints the background behind it and finds the item that
 * names the page. The colour set is taken from the engine's provider as QML begins to create the
 * item, and later changes pass through the attached theme to a repaint. Size changes and a new
 * maximum width both go through place(), which sizes the column first and then the child to match.
 */
#include "ui/korvel/primitives/korvel_scaffold.h"

#include "ui/korvel/korvel_theme.h"
#include "ui/korvel/korvel_theme_provider.h"
#include "ui/korvel/primitives/anchored_middle.h"
#include "ui/korvel/primitives/nav_bar_frame.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRectangleNode>

#include <algorithm>

namespace korvel::ui {

ScaffoldColumn::ScaffoldColumn(QQuickItem* parent) : QQuickItem(parent)
{
    setObjectName(QStringLiteral("scaffold.content"));
}

// Stores the limit and signals it; the column's size changes when the scaffold calls place().
void ScaffoldColumn::setMaxWidth(qreal maxWidth)
{
    if (maxWidth == m_maxWidth)
        return;
    m_maxWidth = maxWidth;
    emit maxWidthChanged();
}

KorvelScaffold::KorvelScaffold(QQuickItem* parent) : QQuickItem(parent), m_column(new ScaffoldColumn(this))
{
    setFlag(ItemHasContents);
}

void KorvelScaffold::setChild(QQuickItem* child)
{
    if (child == m_child)
        return;
    m_child = child;
    if (child) {
        child->setParentItem(m_column);
        child->setPosition(QPointF());
        // Sized here as well as in place(), because setting a child does not run place().
        child->setSize(m_column->size());
    }
    emit childChanged();
}

void KorvelScaffold::setContentMaxWidth(qreal width)
{
    if (width == m_column->maxWidth())
        return;
    m_column->setMaxWidth(width);
    place();
    emit contentMaxWidthChanged();
}

namespace {

// Whether `item` is a heading: a top bar with a title, or an item the page made a heading.
bool namesThePage(const QQuickItem& item)
{
    // A top bar is judged by its title alone, whatever its accessible role.
    if (const auto* bar = qobject_cast<const NavBarFrame*>(&item))
        return !bar->title().isEmpty();
    for (const QObject* child : item.children()) {
        // The object behind QML's Accessible attached property is a child of the item. Its class
        // is private to Qt, so it is recognised by class name and its role is read as a property.
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("role").toInt() == QAccessible::Heading;
    }
    return false;
}

}  // namespace

QQuickItem* KorvelScaffold::heading() const
{
    // A heading the page set wins over the search. The guarded pointer turns null when that item
    // is destroyed, and the search takes over again.
    if (m_heading)
        return m_heading;
    // The page's first heading, found breadth first: its top bar, or the title under it.
    QList<QQuickItem*> level{m_child.data()};
    while (!level.isEmpty()) {
        QList<QQuickItem*> below;
        for (QQuickItem* item : std::as_const(level)) {
            // The first level holds a null pointer when there is no child. Skipping an invisible
            // item also skips everything below it.
            if (!item || !item->isVisible())
                continue;
            if (namesThePage(*item))
                return item;
            below.append(item->childItems());
        }
        level = below;
    }
    return nullptr;
}

void KorvelScaffold::setHeading(QQuickItem* heading)
{
    if (heading == m_heading)
        return;
    m_heading = heading;
    emit headingChanged();
}

void KorvelScaffold::classBegin()
{
    QQuickItem::classBegin();
    holdTokens();
}

void KorvelScaffold::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    place();
    update();
}

void KorvelScaffold::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // Leaves the previous window first, so its colour changes no longer repaint this item. The new
    // window is null when the item leaves a scene.
    disconnect(m_windowColour);
    // updatePaintNode() compares the background with the window's colour, so a change there can
    // add or remove the node.
    if (value.window)
        m_windowColour = connect(value.window, &QQuickWindow::colorChanged, this, &QQuickItem::update);
}

QSGNode* KorvelScaffold::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data)
{
    Q_UNUSED(data)
    const QColor background = m_theme ? m_theme->tokens().background() : KorvelTokens::light().background();
    // A node that is no longer wanted has to be deleted here before null is returned.
    if (width() <= 0 || height() <= 0 || window()->color() == background) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<QSGRectangleNode*>(old);
    if (!node)
        node = window()->createRectangleNode();
    node->setRect(boundingRect());
    node->setColor(background);
    return node;
}

// The scaffold holds the engine's resolved set and follows it.
void KorvelScaffold::holdTokens()
{
    // Without an engine m_theme stays null, and painting falls back to the light set.
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return;
    KorvelThemeProvider* provider = KorvelThemeProvider::of(*engine);
    m_theme = KorvelTheme::attachedTo(this);
    m_theme->setTokens(provider->tokens());
    // The theme is the connection's context object, so the lambda is not called once the theme is
    // gone.
    connect(provider, &KorvelThemeProvider::tokensChanged, m_theme,
            [theme = m_theme, provider] { theme->setTokens(provider->tokens()); });
    connect(m_theme, &KorvelTheme::tokensChanged, this, &QQuickItem::update);
}

// The column is centred as a centred anchor would place it, and the child fills it.
void KorvelScaffold::place()
{
    const qreal columnWidth = std::min(width(), m_column->maxWidth());
    // When the item is narrower than the limit, both terms are equal and the column starts at 0.
    m_column->setPosition(QPointF(anchoredMiddle(width()) - anchoredMiddle(columnWidth), 0));
    m_column->setSize(QSizeF(columnWidth, height()));
    if (m_child)
        m_child->setSize(m_column->size());
}

}  // namespace korvel::ui
