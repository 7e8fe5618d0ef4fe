#pragma once

#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/primitives/drawn_texts.h"
#include "ui/korvel/themed_painted_item.h"

#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace korvel {

// Draws a coverage tile into `tile`: with a `badge`, a pill in the positive colour holding the
// badge, shrunk to fit; otherwise the flag `emoji` centred, in a faint edge. The flag image of a
// tile, when it has one, is laid over this once it has loaded.
void paintEsimFlagFace(QPainter& painter, const QRectF& tile, const QString& emoji, const QString& badge, qreal radius,
                       const ui::KorvelTokens& colours, qreal devicePixelRatio);

// A coverage tile's face as an item, under the flag image of the tile when there is one. Its
// region badge is a text it draws, which screen readers read; a flag says nothing.
// Not final: QML derives from the types it creates. The base is spelled in full: Qt 6.4's type
// registrar links a QML type to its base only by the base's qualified name.
class EsimFlagFace : public korvel::ui::ThemedPaintedItem, public ui::DrawsTexts {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(EsimFlagFace)
    Q_PROPERTY(QString emoji READ emoji WRITE setEmoji NOTIFY emojiChanged)
    Q_PROPERTY(QString badge READ badge WRITE setBadge NOTIFY badgeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY badgeChanged)

public:
    static constexpr qreal kRadius = 6;

    explicit EsimFlagFace(QQuickItem* parent = nullptr);

    [[nodiscard]] QString emoji() const { return m_emoji; }
    void setEmoji(const QString& emoji);
    [[nodiscard]] QString badge() const { return m_badge; }
    void setBadge(const QString& badge);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter* painter) override;

    [[nodiscard]] QStringList drawnTexts() const override;

signals:
    void emojiChanged();
    void badgeChanged();
    void radiusChanged();

private:
    QString m_emoji;
    QString m_badge;
    qreal m_radius = kRadius;
};

}  // namespace korvel
