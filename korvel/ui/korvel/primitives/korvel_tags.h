#pragma once

#include "ui/korvel/themed_painted_item.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// A row of small labels in capitals, each in its own box, wrapping to further lines when the
// width runs out. Each tag is a map with its "label" and its "look": "filled" (surfaceAlt box,
// inkSecondary text; the default), "muted" (surfaceAlt box, inkMuted text) or "outlined" (accent
// border and text, no fill). One item draws them all, so lists can show tags on every row
// cheaply; its height follows from its width at once, with no layout pass. `text` joins the
// labels for assistive technologies; `mirrored` is bound to the item's layout mirroring.
// Not final: QML derives from the types it creates.
class KorvelTags : public korvel::ui::ThemedPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(KorvelTags)
    Q_PROPERTY(QVariantList tags READ tags WRITE setTags NOTIFY tagsChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    Q_PROPERTY(QString text READ text NOTIFY tagsChanged)

public:
    explicit KorvelTags(QQuickItem* parent = nullptr);

    [[nodiscard]] QVariantList tags() const { return m_tags; }
    void setTags(const QVariantList& tags);
    [[nodiscard]] QFont font() const { return m_font; }
    void setFont(const QFont& font);
    [[nodiscard]] qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    // Right to left: the lines start at the right edge.
    [[nodiscard]] bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    [[nodiscard]] QString text() const;

    void paint(QPainter* painter) override;

    // Where each tag's box goes in `width`: one after another, a new line when the next does
    // not fit (a tag wider than the whole width takes a line of its own).
    [[nodiscard]] static QList<QRectF> boxes(const QList<qreal>& widths, qreal height, qreal width, qreal spacing);

signals:
    void tagsChanged();
    void fontChanged();
    void spacingChanged();
    void mirroredChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct Tag {
        QString label;
        QString look;
        qreal width = 0;
    };

    void measure();
    void relayout();

    QVariantList m_tags;
    QList<Tag> m_measured;
    QFont m_font;
    qreal m_spacing = 4;
    bool m_mirrored = false;
    qreal m_boxHeight = 0;
    qreal m_ascent = 0;
    QList<QRectF> m_boxes;
};

}  // namespace korvel::ui
