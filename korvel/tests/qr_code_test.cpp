/*
 * Checks the QR encoder and the QML item that draws its result. The encoder is tested by the size
 * of the matrix and by its finder patterns; the item is rendered to an image whose pixels are
 * compared with a matrix encoded separately from the same text. The drawing test takes the encoder
 * as its reference, so encoder failures are best looked at first.
 */
#include "ui/korvel/primitives/korvel_qr_code.h"
#include "ui/korvel/primitives/qr_matrix.h"

#include "kit/app/render_item.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace korvel::ui {
namespace {

TEST(QrCodeTest, EncodesWithTheSmallestVersionThatHoldsTheText)
{
    // A QR symbol of version v is 17 + 4v modules wide: version 1 gives 21 and version 5 gives 37.
    // The pair of 17 and 18 letters sits on either side of the first step.
    const struct {
        QString text;
        int modules;
    } cases[] = {
        {QStringLiteral("HELLO"), 21},                                            // version 1
        {QString(17, u'a'), 21},                                                  // version 1 holds 17 bytes at level L
        {QString(18, u'a'), 25},                                                  // version 2
        {QString(100, u'x'), 37},                                                 // version 5
        {QStringLiteral("LPA:1$smdp.example.com$MATCHING-CODE-0123456789"), 29},  // 47 bytes: version 3
    };
    for (const auto& c : cases) {
        const auto matrix = QrMatrix::encode(c.text);
        ASSERT_TRUE(matrix) << c.text.toStdString();
        EXPECT_EQ(matrix->size(), c.modules) << c.text.toStdString();
    }
    // Empty text gives no matrix, just as text too long for the largest version does.
    EXPECT_FALSE(QrMatrix::encode(QString()));
    EXPECT_FALSE(QrMatrix::encode(QString(3000, u'x')));  // more than version 40 holds
}

// The three finder patterns: a dark 7 × 7 ring, a light ring inside it and a dark 3 × 3 core.
TEST(QrCodeTest, HasTheFinderPatternsInThreeCorners)
{
    const auto matrix = QrMatrix::encode(QStringLiteral("https://korvel.example/r/ABC123"));
    ASSERT_TRUE(matrix);
    const int n = matrix->size();
    // The left and top module of each pattern. In a symbol of 25 modules the far ones start at 18
    // and end on the last module, 24.
    for (const auto& [left, top] : {std::pair{0, 0}, std::pair{n - 7, 0}, std::pair{0, n - 7}}) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                // Distance to the pattern's nearest edge: 0 is the outer ring, 1 the light ring, 2
                // and 3 the core. At x = 1, y = 3 it is min(1, 3, 5, 3) = 1, so light; at the
                // centre it is 3, so dark.
                const int ring = std::min({x, y, 6 - x, 6 - y});
                EXPECT_EQ(matrix->dark(left + x, top + y), ring != 1) << left << "," << top << " " << x << "," << y;
            }
        }
    }
}

TEST(QrCodeTest, DrawsWholePixelModulesWithAQuietZoneAndNoBlur)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Korvel\nKorvelQrCode { text: 'HELLO' }",
                      QUrl(QStringLiteral("qrc:/qr.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* code = qobject_cast<KorvelQrCode*>(object.get());
    ASSERT_TRUE(code);
    const auto matrix = QrMatrix::encode(QStringLiteral("HELLO"));

    // Sizes that do not divide evenly: the modules stay whole pixels, the rest widens the margin.
    for (const int side : {250, 233}) {
        SCOPED_TRACE(side);
        const QImage image = testing::renderItem(*code, QSize(side, side));
        const int module = code->moduleSize();
        EXPECT_EQ(module, (side - 2 * code->margin()) / 21);
        // What the symbol leaves over is split between the two sides. With modules of 10 pixels, a
        // side of 233 leaves 23, so the symbol starts at 11 and the odd pixel falls on the far
        // side.
        const int offset = (side - 21 * module) / 2;
        EXPECT_GE(offset, code->margin());

        // Every pixel is one of the two colours: nothing is smoothed.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The alpha bits are set so that only the colour is compared.
                const QRgb pixel = image.pixel(x, y) | 0xFF000000;
                ASSERT_TRUE(pixel == 0xFF000000 || pixel == 0xFFFFFFFF) << x << "," << y;
            }
        }
        // Each module fills its square, edges included; the quiet zone is light.
        for (int my = 0; my < 21; ++my) {
            for (int mx = 0; mx < 21; ++mx) {
                const QRgb expected = matrix->dark(mx, my) ? 0xFF000000 : 0xFFFFFFFF;
                // The first and last pixel of each module are sampled. A symbol shifted or scaled
                // by even one pixel would put one of them into a neighbouring module.
                for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{module - 1, module - 1}}) {
                    EXPECT_EQ(image.pixel(offset + mx * module + dx, offset + my * module + dy) | 0xFF000000, expected)
                        << mx << "," << my;
                }
            }
        }
        // Walks the middle row from the image's left edge up to the symbol.
        for (int i = 0; i < offset; ++i)
            EXPECT_EQ(image.pixel(i, side / 2) | 0xFF000000, 0xFFFFFFFFu);
    }
}

}  // namespace
}  // namespace korvel::ui
