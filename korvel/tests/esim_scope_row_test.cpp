#include "features/esim/presentation/esim_scope_row.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace korvel {
namespace {

constexpr int kWidth = 390;

EsimScopeRowContent plan(const QString& title)
{
    return {.planId = QStringLiteral("p"),
            .title = title,
            .validity = QStringLiteral("30 days"),
            .carriers = QStringLiteral("AIS · DTAC"),
            .price = QStringLiteral("$40"),
            .perGb = QStringLiteral("$4.00/GB"),
            .badges = {QStringLiteral("5G"), QStringLiteral("Data-only")},
            .flagEmoji = QStringLiteral("🇹🇭")};
}

// How many pixels of the row, drawn, are of `colour`, left and right of its middle.
std::pair<int, int> pixelsOf(EsimScopeRow& row, const QColor& colour)
{
    QImage picture(kWidth, int(row.implicitHeight()), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    row.setHeight(row.implicitHeight());
    QPainter painter(&picture);
    row.paint(&painter);
    painter.end();
    std::pair<int, int> found{0, 0};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) == colour)
                ++(x < kWidth / 2 ? found.first : found.second);
        }
    }
    return found;
}

// Rows made as the page makes them, under the theme of their engine.
class EsimScopeRowTest : public ::testing::Test {
protected:
    EsimScopeRowTest() { m_engine.addImportPath(QStringLiteral("qrc:/")); }

    std::unique_ptr<EsimScopeRow> row(const EsimScopeRowContent& content, bool mirrored = false)
    {
        QQmlComponent component(&m_engine);
        component.setData(QByteArrayLiteral("import Korvel\nEsimScopeRow {}"), QUrl());
        std::unique_ptr<EsimScopeRow> made(qobject_cast<EsimScopeRow*>(component.create()));
        EXPECT_TRUE(made) << component.errorString().toStdString();
        made->setWidth(kWidth);
        made->setContent(content);
        made->setMirrored(mirrored);
        return made;
    }

private:
    QQmlEngine m_engine;
};

// A title too long for its column takes a second line, never a third: the card grows by one line.
TEST_F(EsimScopeRowTest, ALongTitleTakesTwoLinesAtMost)
{
    const auto oneLine = row(plan(QStringLiteral("Thailand 5 GB")));
    const auto twoLines = row(plan(QStringLiteral("Thailand, Malaysia and Singapore 5 GB")));
    const auto manyLines = row(plan(QStringLiteral("Thailand, Malaysia, Singapore, Indonesia, Vietnam, Cambodia and "
                                                   "Laos with unlimited calls 5 GB")));
    EXPECT_GT(twoLines->implicitHeight(), oneLine->implicitHeight());
    EXPECT_EQ(manyLines->implicitHeight(), twoLines->implicitHeight());
    EXPECT_EQ(manyLines->drawnTexts().first(), manyLines->content().title) << "the whole title is the row's text";
}

// A region's badge, drawn on the flag tile, is read with the title it belongs to; a flag says
// nothing.
TEST_F(EsimScopeRowTest, TheRegionBadgeIsReadAfterTheTitle)
{
    EsimScopeRowContent region = plan(QStringLiteral("Europe 5 GB"));
    region.flagBadge = QStringLiteral("EU");
    const EsimScopeRowContent country = plan(QStringLiteral("Thailand 5 GB"));
    const struct {
        EsimScopeRowContent content;
        QStringList firstTexts;
    } cases[] = {{region, {QStringLiteral("Europe 5 GB"), QStringLiteral("EU")}},
                 {country, {QStringLiteral("Thailand 5 GB"), QStringLiteral("30 days")}}};
    for (const auto& c : cases) {
        const auto card = row(c.content);
        EXPECT_EQ(card->drawnTexts().mid(0, 2), c.firstTexts) << c.content.title.toStdString();
        EXPECT_TRUE(card->accessibleName().startsWith(c.firstTexts.join(QStringLiteral(", "))))
            << card->accessibleName().toStdString();
    }
}

// The price sits at the trailing edge: on the right, or on the left when mirrored.
TEST_F(EsimScopeRowTest, ThePriceSitsAtTheTrailingEdge)
{
    for (const bool mirrored : {false, true}) {
        const auto card = row(plan(QStringLiteral("Thailand 5 GB")), mirrored);
        const auto [left, right] = pixelsOf(*card, card->tokens().accent());
        EXPECT_GT(mirrored ? left : right, 20) << "mirrored " << mirrored;
        EXPECT_EQ(mirrored ? right : left, 0) << "mirrored " << mirrored;
    }
}

// A caption is text on the page: its label in capitals and its count, with no card and no clicks.
TEST_F(EsimScopeRowTest, ACaptionIsItsLabelAndCount)
{
    const auto line = row({.section = true, .label = QStringLiteral("Japan plans"), .count = 3});
    EXPECT_EQ(line->drawnTexts(), (QStringList{QStringLiteral("JAPAN PLANS"), QStringLiteral("3")}));
    EXPECT_EQ(line->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_FALSE(line->opaquePainting());
    EXPECT_EQ(line->fillColor(), QColor(Qt::transparent)) << "no card behind a caption";

    line->setContent(plan(QStringLiteral("Japan 5 GB")));
    EXPECT_EQ(line->acceptedMouseButtons(), Qt::LeftButton);
    EXPECT_TRUE(line->opaquePainting());
    EXPECT_EQ(line->fillColor(), line->tokens().surface());
}

}  // namespace
}  // namespace korvel
