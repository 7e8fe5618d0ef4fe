#pragma once

#include "ui/korvel/primitives/drawn_row.h"
#include "ui/korvel/primitives/painted_card.h"
#include "ui/korvel/primitives/tag_row.h"

#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// What one line of a region's or country's plans shows: a section caption with its count, or the
// card of a plan row. The validity is empty when the variants' validities differ;
// `carriersChoose` is "2 options" for a row of variants; the badges are "Best value", "5G",
// "Hotspot", then "Voice" or "Data-only"; the chips name the first countries of a plan for several
// countries and `moreChips` how many more it covers; the flag tile shows its image when it has one,
// else its emoji or badge.
struct EsimScopeRowContent {
    Q_GADGET
    QML_VALUE_TYPE(esimScopeRowContent)

public:
    bool section = false;
    QString label;  // section
    int count = 0;  // section
    QString planId;
    QString title;
    QString validity;
    QString carriers;
    QString carriersChoose;
    QString price;
    QString perGb;
    bool bestValue = false;
    QStringList badges;
    QStringList chips;
    QString moreChips;
    QUrl flagUrl;
    QString flagEmoji;
    QString flagBadge;

    friend bool operator==(const EsimScopeRowContent&, const EsimScopeRowContent&) = default;
};

// One line of a region's or country's plans. A section caption is its label in capitals with its
// count at the trailing edge. A plan row is a card: the flag tile's face, the title (two lines at
// most), the validity, the carriers with the number of options, the price with its price per
// gigabyte, and the badges under them; the best-value card has an accent rule on its left edge.
// A region lists hundreds of plans, so one item lays out and draws all of a line but the flag
// image and the country chips, which go over it: the flag tile sits at the card's leading top
// corner, `inset` in from both edges, `flagWidth` × `flagHeight`, and the chips under `chipsTop`.
// Not final: QML derives from the types it creates. The base is spelled in full: Qt 6.4's type
// registrar links a QML type to its base only by the base's qualified name.
class EsimScopeRow : public korvel::ui::DrawnRow {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(EsimScopeRow)
    Q_PROPERTY(korvel::EsimScopeRowContent content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool section READ section NOTIFY contentChanged)
    Q_PROPERTY(QString planId READ planId NOTIFY contentChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY contentChanged)
    Q_PROPERTY(QStringList chips READ chips NOTIFY contentChanged)
    Q_PROPERTY(QString moreChips READ moreChips NOTIFY contentChanged)
    Q_PROPERTY(QUrl flagUrl READ flagUrl NOTIFY contentChanged)
    Q_PROPERTY(qreal flagWidth MEMBER kFlagWidth CONSTANT)
    Q_PROPERTY(qreal flagHeight MEMBER kFlagHeight CONSTANT)
    Q_PROPERTY(qreal chipsTop READ chipsTop NOTIFY changed)
    Q_PROPERTY(QString badgesText READ badgesText NOTIFY changed)
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY changed)

public:
    static constexpr qreal kFlagWidth = 40;
    static constexpr qreal kFlagHeight = 30;

    explicit EsimScopeRow(QQuickItem* parent = nullptr);

    [[nodiscard]] const EsimScopeRowContent& content() const { return m_content; }
    void setContent(const EsimScopeRowContent& content);
    // What the page reads of the content, each on its own.
    [[nodiscard]] bool section() const { return m_content.section; }
    [[nodiscard]] QString planId() const { return m_content.planId; }
    // What a screen reader says of the line, as one phrase: the section's label with its plan
    // count, or everything the card shows, its badges included.
    [[nodiscard]] QString accessibleName() const;
    [[nodiscard]] QStringList chips() const { return m_content.chips; }
    [[nodiscard]] QString moreChips() const { return m_content.moreChips; }
    [[nodiscard]] QUrl flagUrl() const { return m_content.flagUrl; }

    // Where lines under a card's badges start.
    [[nodiscard]] qreal chipsTop() const;
    [[nodiscard]] QString badgesText() const { return m_tags.text(); }
    // Every text the line shows, whole, in reading order; the flag tile's region badge after the
    // title it belongs to, which a screen reader says first.
    [[nodiscard]] QStringList drawnTexts() const;

    void paint(QPainter* painter) override;

signals:
    void contentChanged();
    void changed();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    using Line = ui::ShapedLine;

    void relayout();
    void layOutCaption();
    void layOutCard();
    void paintCard(QPainter& painter, const ui::KorvelTokens& colours);

    EsimScopeRowContent m_content;

    Line m_captionLine;
    Line m_countLine;
    ui::TagRow m_tags;
    QList<Line> m_titleLines;
    Line m_validityLine;
    Line m_carriersLine;
    Line m_chooseLine;
    Line m_priceLine;
    Line m_perGbLine;
    QRectF m_simIcon;
    qreal m_tagsTop = 0;
};

}  // namespace korvel
