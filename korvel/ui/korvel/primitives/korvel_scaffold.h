#pragma once

#include "ui/korvel/korvel_sizes.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

class KorvelTheme;

// The column a scaffold keeps its content in; its objectName is "scaffold.content".
class ScaffoldColumn final : public QQuickItem {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScaffoldColumn)
    // The widest the column grows.
    Q_PROPERTY(qreal maxWidth READ maxWidth NOTIFY maxWidthChanged)

public:
    explicit ScaffoldColumn(QQuickItem* parent);

    [[nodiscard]] qreal maxWidth() const { return m_maxWidth; }
    void setMaxWidth(qreal maxWidth);

signals:
    void maxWidthChanged();

private:
    qreal m_maxWidth = KorvelSizes::readingColumn();
};

// The page frame of every screen: holds the colour set resolved from the appearance preferences
// for everything below it and fills the page with its background, unless the window is already
// cleared to that colour: a page then leaves its background to the window, so that opening it
// repaints only what it draws. On a wide window the page's
// content (its child, which fills the column) keeps to a centred column, so rows, cards and
// controls stay as the design draws them. One item with its column, as every page has one.
// Its `heading` is where the keyboard focus goes as the page opens: what a screen reader then
// says first names the page.
// Not final: QML derives from the types it creates.
class KorvelScaffold : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(KorvelScaffold)
    Q_CLASSINFO("DefaultProperty", "child")
    Q_PROPERTY(QQuickItem* child READ child WRITE setChild NOTIFY childChanged)
    // The widest the content grows.
    Q_PROPERTY(qreal contentMaxWidth READ contentMaxWidth WRITE setContentMaxWidth NOTIFY contentMaxWidthChanged)
    // The item that names the page: the one the page sets, else its first heading (its top bar
    // with a title, or a text the page made a heading); none without one.
    Q_PROPERTY(QQuickItem* heading READ heading WRITE setHeading NOTIFY headingChanged)

public:
    explicit KorvelScaffold(QQuickItem* parent = nullptr);

    [[nodiscard]] QQuickItem* child() const { return m_child; }
    void setChild(QQuickItem* child);
    [[nodiscard]] qreal contentMaxWidth() const { return m_column->maxWidth(); }
    void setContentMaxWidth(qreal width);
    [[nodiscard]] QQuickItem* heading() const;
    void setHeading(QQuickItem* heading);

signals:
    void childChanged();
    void contentMaxWidthChanged();
    void headingChanged();

protected:
    void classBegin() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void holdTokens();
    void place();

    ScaffoldColumn* m_column;
    QPointer<QQuickItem> m_child;
    QPointer<QQuickItem> m_heading;
    KorvelTheme* m_theme = nullptr;
    QMetaObject::Connection m_windowColour;
};

}  // namespace korvel::ui
