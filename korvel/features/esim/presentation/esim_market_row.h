#pragma once

#include "ui/korvel/primitives/drawn_row.h"
#include "ui/korvel/primitives/painted_card.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// A row of the marketplace list, a region or a country: a card with the emoji at a larger size,
// the name, the plan count as a plain number and a chevron towards the plans. The list can
// cover every country, so one item lays out and draws the whole row; mirrored, the chevron
// points left.
// Not final: QML derives from the types it creates. The base is spelled in full: Qt 6.4's type
// registrar links a QML type to its base only by the base's qualified name.
class EsimMarketRow : public korvel::ui::DrawnRow {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(EsimMarketRow)
    Q_PROPERTY(QString emoji READ emoji WRITE setEmoji NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY changed)
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY changed)

public:
    explicit EsimMarketRow(QQuickItem* parent = nullptr);

    [[nodiscard]] QString emoji() const { return m_emoji; }
    void setEmoji(const QString& emoji);
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] int count() const { return m_count; }
    void setCount(int count);
    // Every text the row shows, whole, in reading order.
    [[nodiscard]] QStringList drawnTexts() const { return {m_title, QString::number(m_count)}; }
    // The name with its plans counted in words ("Europe, 2 plans"), made only when a screen
    // reader reads the row.
    [[nodiscard]] QString spokenText() const override;

    void paint(QPainter* painter) override;

signals:
    void changed();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void relayout();

    QString m_emoji;
    QString m_title;
    int m_count = 0;

    ui::ShapedLine m_titleLine;
    ui::ShapedLine m_countLine;
    QRectF m_emojiBox;
    QRectF m_chevron;
};

}  // namespace korvel
