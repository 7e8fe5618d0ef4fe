#include "features/vpn/presentation/picker_line.h"
#include "kit/app/render_item.h"
#include "platform/fonts.h"
#include "ui/korvel/korvel_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace korvel {
namespace {

constexpr int kLineWidth = 350;
constexpr int kHeight = 56;
// Where a row's texts start: the badge's minimum width after the inset, and the gap after it.
constexpr int kTextStart = 14 + 44 + 12;

// Whether `a` is within a few steps of `b` on every channel.
bool near(const QColor& a, const QColor& b)
{
    constexpr int kSteps = 40;
    return std::abs(a.red() - b.red()) < kSteps && std::abs(a.green() - b.green()) < kSteps
        && std::abs(a.blue() - b.blue()) < kSteps;
}

// The box around the drawn pixels near `colour`.
QRect pixelsNear(PickerLine& row, const QColor& colour)
{
    QImage picture(kLineWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(row.fillColor());
    QPainter painter(&picture);
    row.paint(&painter);
    painter.end();
    QRect found;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (near(picture.pixelColor(x, y), colour))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// Rows made as the page makes them, under the theme of their engine.
class PickerLineTest : public ::testing::Test {
protected:
    PickerLineTest() { m_engine.addImportPath(QStringLiteral("qrc:/")); }

    std::unique_ptr<PickerLine> row(const QString& title, bool selected, bool mirrored, bool deletable)
    {
        QQmlComponent component(&m_engine);
        component.setData(QByteArrayLiteral("import Korvel\nPickerLine { width: 350; height: 56 }"), QUrl());
        std::unique_ptr<PickerLine> made(qobject_cast<PickerLine*>(component.create()));
        EXPECT_TRUE(made) << component.errorString().toStdString();
        made->setContent({.kind = PickerEntry::Kind::row,
                          .title = title,
                          .subtitle = QStringLiteral("tokyo.example.com:8388"),
                          .badge = QStringLiteral("SS"),
                          .selected = selected,
                          .deletable = deletable});
        made->setMirrored(mirrored);
        return made;
    }

    QQmlEngine& engine() { return m_engine; }

private:
    QQmlEngine m_engine;
};

// The check of a picked row follows its title's text, a short gap after it, and stays clear of the
// badge and of a delete button at the trailing edge, however long the title; mirrored, all of it
// runs from the right.
TEST_F(PickerLineTest, APickedRowsCheckFollowsItsTitle)
{
    const QString longTitle = QStringLiteral("A server with a name far too long for one line of the picker");
    for (const bool mirrored : {false, true}) {
        for (const bool deletable : {false, true}) {
            for (const QString& title : {QStringLiteral("My Tokyo"), longTitle}) {
                const auto picked = row(title, true, mirrored, deletable);
                const QRect check = picked->checkBox().toAlignedRect();
                const QRect accent = pixelsNear(*picked, picked->tokens().accent());
                const QRect ink = pixelsNear(*picked, picked->tokens().ink());
                const int end = kLineWidth - 14 - (deletable ? 40 : 0);
                const auto where = ::testing::Message()
                    << title.toStdString() << " mirrored " << mirrored << " deletable " << deletable;
                ASSERT_FALSE(accent.isEmpty()) << where;
                ASSERT_FALSE(ink.isEmpty()) << where;
                EXPECT_TRUE(check.contains(accent)) << "the check is drawn where it is placed; " << where;
                if (mirrored) {
                    EXPECT_GE(check.left(), kLineWidth - end) << where;
                    EXPECT_LE(check.right(), kLineWidth - kTextStart) << where;
                    EXPECT_NEAR(ink.left() - check.right(), 5, 3) << where;
                } else {
                    EXPECT_GE(check.left(), kTextStart) << where;
                    EXPECT_LE(check.right(), end) << where;
                    EXPECT_NEAR(check.left() - ink.right(), 5, 3) << where;
                }
                EXPECT_TRUE(picked->drawnTexts().contains(title)) << "the whole title is the row's text";
            }
        }
    }
}

// A picked row is tinted with the accent and shows its check; picked no more, it is the plain
// surface again with no check.
TEST_F(PickerLineTest, PickingTintsTheRow)
{
    const auto server = row(QStringLiteral("My Tokyo"), true, false, false);
    const QColor surface = server->tokens().surface();
    EXPECT_NE(server->fillColor(), surface);
    EXPECT_FALSE(server->checkBox().isEmpty());

    PickerEntry unpicked = server->content();
    unpicked.selected = false;
    server->setContent(unpicked);
    EXPECT_EQ(server->fillColor(), surface);
    EXPECT_TRUE(server->checkBox().isEmpty());
    EXPECT_TRUE(pixelsNear(*server, server->tokens().accent()).isEmpty());
}

// A line of another kind holds the piece the page puts in it: it draws nothing, shows no text and
// lets clicks through to that piece; made a server's row again, it is one.
TEST_F(PickerLineTest, ALineOfAnotherKindDrawsNothing)
{
    const auto line = row(QStringLiteral("MY SERVERS"), true, false, false);
    const PickerEntry server = line->content();
    PickerEntry header = server;
    header.kind = PickerEntry::Kind::header;
    line->setContent(header);
    EXPECT_FALSE(line->flags().testFlag(QQuickItem::ItemHasContents));
    EXPECT_EQ(line->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_TRUE(line->drawnTexts().isEmpty());
    EXPECT_EQ(line->fillColor(), QColor(Qt::transparent));

    line->setContent(server);
    EXPECT_TRUE(line->flags().testFlag(QQuickItem::ItemHasContents));
    EXPECT_EQ(line->acceptedMouseButtons(), Qt::LeftButton);
    EXPECT_TRUE(line->drawnTexts().contains(QStringLiteral("MY SERVERS")));
    EXPECT_NE(line->fillColor(), QColor(Qt::transparent));
}

// On the page, a drawn row's border is the colour of a plain card's: the translucent hairline over
// the page's background, not over the row's own surface.
TEST_F(PickerLineTest, ARowsBorderIsAPlainCardsBorder)
{
    QQmlComponent component(&engine());
    component.setData(QByteArrayLiteral(R"(
import QtQuick
import Korvel
Rectangle {
    color: KorvelTheme.tokens.background
    Rectangle {
        x: 20; y: 20; width: 300; height: 56
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline
    }
    PickerLine {
        objectName: "row"
        x: 20; y: 100; width: 300; height: 56
    }
}
)"),
                      QUrl());
    const std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(scene) << component.errorString().toStdString();
    const QImage picture = testing::renderItem(*scene, QSize(340, 180));
    EXPECT_EQ(picture.pixelColor(150, 20), picture.pixelColor(150, 100)) << "top edges";
    EXPECT_EQ(picture.pixelColor(20, 40), picture.pixelColor(20, 120)) << "leading edges";
    EXPECT_NE(picture.pixelColor(150, 100), picture.pixelColor(150, 101)) << "the row has a border";
}

// Texts shaped before the app's own fonts are loaded are shaped again once they are: a row drawn
// after draws in them, not in what stood in for them before.
TEST_F(PickerLineTest, RowsDrawInFontsLoadedAfterTheirTextsWereShaped)
{
    const QString title = QStringLiteral("Singapore · Marina Bay Financial Centre");
    static_cast<void>(pixelsNear(*row(title, false, false, false), Qt::black));
    loadBundledFonts();
    const auto after = row(title, false, false, false);
    const QFont font = ui::KorvelText::sans({}, 14, {.weight = QFont::Medium}).font;
    const QRect ink = pixelsNear(*after, after->tokens().ink());
    EXPECT_NEAR(ink.width(), QFontMetricsF(font).horizontalAdvance(title), 3);
}

}  // namespace
}  // namespace korvel
