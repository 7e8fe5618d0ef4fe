#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/widgets/network_graph.h"

#include "kit/fake_clock.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace korvel::ui {
namespace {

using namespace std::chrono_literals;

TEST(NetworkGraphTest, PicksTheUnitAndTheTargetScaleFromThePeak)
{
    struct Case {
        qreal peak;
        const char* unit;
        double target;
    };
    const Case cases[] = {
        {0, "B/s", 25},        {21, "B/s", 25},      {22, "B/s", 50},         // 22 × 1.15 = 25.3
        {700, "B/s", 1000},    {999, "B/s", 1200},                            // 1148.85 → whole hundreds
        {20000, "KB/s", 25},   {80000, "KB/s", 100}, {900000, "KB/s", 1100},  // 1035 → whole hundreds
        {1000000, "MB/s", 25},
    };
    for (const Case& c : cases) {
        const GraphScale scale = graphScale({0, c.peak / 2, c.peak}, {c.peak / 3});
        EXPECT_STREQ(scale.unit.name, c.unit) << c.peak;
        EXPECT_DOUBLE_EQ(scale.target, c.target) << c.peak;
    }
    // No samples, or only negative ones, read as a peak of 0.
    EXPECT_DOUBLE_EQ(graphScale({}, {}).target, 25);
    EXPECT_DOUBLE_EQ(graphScale({-5000}, {}).target, 25);
}

TEST(NetworkGraphTest, TheScaleEasesToItsTargetWithoutOvershooting)
{
    NetworkGraphAnimation animation;
    animation.retarget({80000}, {});
    ASSERT_DOUBLE_EQ(animation.target(), 100);
    double previous = animation.shown();
    int frames = 0;
    while (animation.shown() != 100 && frames < 1000) {
        animation.tick(frames / 60.0);
        EXPECT_LE(animation.shown(), 100);
        EXPECT_GE(animation.shown(), previous);
        previous = animation.shown();
        ++frames;
    }
    EXPECT_EQ(animation.shown(), 100);
    EXPECT_LT(frames, 100);
    EXPECT_DOUBLE_EQ(easeScale(25, 100), 34);
    EXPECT_DOUBLE_EQ(easeScale(99.95, 100), 100);
}

// Disconnected with its scale settled, only the slow "NO SIGNAL" pulse moves: the graph then moves
// on idle frames of its clock, at most 20 a second and by the time that passed, and asks for no
// displayed frame. Connected, or while its scale eases, it moves on every displayed frame instead;
// off screen, on neither.
TEST(NetworkGraphTest, OnlyThePulseMovingTheGraphMovesTwentyTimesASecond)
{
    testing::FakeClock clock;
    TunnelHeroPainter graph;
    graph.setClock(clock);
    const struct {
        const char* name;
        std::function<void()> step;
        bool everyFrame;
        int idleFrames;
    } states[] = {
        {"off screen", [] {}, false, 0},
        {"on screen, disconnected and settled", [&] { graph.setTicking(true); }, false, 20},
        {"connected", [&] { graph.setConnected(true); }, true, 0},
        {"disconnected while the scale eases",
         [&] {
             graph.setDownSamples({80000});
             graph.setConnected(false);
         },
         true, 0},
        {"the scale settled over displayed frames",
         [&] {
             for (int frame = 0; frame < 100 && graph.everyFrame(); ++frame)
                 graph.advance(1.0 / 60);
         },
         false, 20},
        {"off screen again", [&] { graph.setTicking(false); }, false, 0},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        state.step();
        EXPECT_EQ(graph.everyFrame(), state.everyFrame);
        // One second of the clock, in steps finer than an idle frame.
        const double before = graph.animation().t();
        int idleFrames = 0;
        for (int step = 0; step < 200; ++step) {
            const double t = graph.animation().t();
            clock.advance(5ms);
            idleFrames += graph.animation().t() != t ? 1 : 0;
        }
        EXPECT_EQ(idleFrames, state.idleFrames);
        EXPECT_NEAR(graph.animation().t() - before, state.idleFrames > 0 ? 1.0 : 0.0, 1e-9)
            << "the pulse keeps its pace";
    }
    EXPECT_DOUBLE_EQ(graph.animation().shown(), 100);
}

TEST(NetworkGraphTest, ValueTextsAndLabels)
{
    struct Case {
        double bytesPerSecond;
        ThroughputUnit unit;
        const char* text;
    };
    const Case cases[] = {
        {0, kBytesPerSecond, "0.0"},          {99960, kKilobytesPerSecond, "100.0"},
        {123400, kKilobytesPerSecond, "123"}, {1150000, kMegabytesPerSecond, "1.1"},
        {512, kBytesPerSecond, "512"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatThroughput(c.bytesPerSecond, c.unit), QString::fromLatin1(c.text)) << c.text;

    const int grid[] = {0, 6, 13, 19, 25};
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(gridLabel(25, i), grid[i]);

    const char* times[] = {"-39s", "-29s", "-20s", "-10s", "now"};
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(timeAxisLabel(i, 40), QString::fromLatin1(times[i]));
    EXPECT_EQ(timeAxisLabel(0, 0), "now");
    EXPECT_EQ(timeAxisLabel(0, 1), "now");

    EXPECT_EQ(graphPlot({360, 160}), QRectF(QPointF(28, 40), QPointF(352, 144)));
}

QImage paintFrame(bool connected, const QList<qreal>& down, const QList<qreal>& up, const KorvelTokens& tokens)
{
    QImage image(360, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(tokens.background());
    NetworkGraphAnimation animation;
    animation.retarget(down, up);
    for (int i = 0; i < 200; ++i)
        animation.tick(i / 60.0);
    QPainter painter(&image);
    NetworkGraphPainter().paint(painter, image.size(), tokens, connected, down, up, animation);
    return image;
}

TEST(NetworkGraphTest, ConnectedDrawsClampedSeriesInsideThePlot)
{
    const KorvelTokens& tokens = KorvelTokens::dark();
    // The last sample is far above the scale of the others' peak once the scale has settled on
    // it... and so the series reaches the plot's top edge, and never above it.
    QList<qreal> down(40, 50000);
    down.last() = 90000;
    const QImage image = paintFrame(true, down, QList<qreal>(40, 10000), tokens);
    const QRectF plot = graphPlot(image.size());
    const QColor accent = QColor::fromRgba(kAccent);
    int accentAbovePlot = 0;
    int accentInPlot = 0;
    for (int x = int(plot.left()) + 2; x < int(plot.right()) - 10; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            const bool isAccent = std::abs(pixel.red() - accent.red()) < 10
                && std::abs(pixel.green() - accent.green()) < 10 && pixel.blue() < 20;
            if (!isAccent)
                continue;
            (y < plot.top() - 1 ? accentAbovePlot : accentInPlot) += 1;
        }
    }
    EXPECT_GT(accentInPlot, 50);
    // Only the readout's value above the plot is in the accent; the series stays inside.
    EXPECT_LT(accentAbovePlot, 200);
}

// The painter keeps the parts of the graph that did not change between frames: a frame drawn with
// it must be exactly the frame a fresh painter draws, also right after the samples, the scale, the
// number of samples, the colour set or the state changed.
TEST(NetworkGraphTest, AReusedPainterDrawsWhatAFreshOneDraws)
{
    const struct {
        const char* name;
        qreal level;
        int samples;
        bool dark;
        bool connected;
    } frames[] = {
        {"first frame", 50000, 40, true, true},
        {"same state, next frame", 50000, 40, true, true},
        {"new samples at the same scale", 52000, 40, true, true},
        {"a higher peak changes the scale", 900000, 40, true, true},
        {"the unit changes to bytes", 500, 40, true, true},
        {"fewer samples relabel the time axis", 500, 12, true, true},
        {"the light set", 500, 12, false, true},
        {"disconnected", 0, 12, false, false},
    };
    NetworkGraphPainter reused;
    NetworkGraphAnimation animation;
    double t = 0;
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        const QList<qreal> down(frame.samples, frame.level);
        const QList<qreal> up(frame.samples, frame.level / 4);
        animation.retarget(down, up);
        animation.tick(t += 1.0 / 60);
        const KorvelTokens& tokens = frame.dark ? KorvelTokens::dark() : KorvelTokens::light();
        const auto draw = [&](NetworkGraphPainter& painter) {
            QImage image(360, 160, QImage::Format_ARGB32_Premultiplied);
            image.fill(tokens.background());
            QPainter on(&image);
            painter.paint(on, image.size(), tokens, frame.connected, down, up, animation);
            return image;
        };
        NetworkGraphPainter fresh;
        EXPECT_EQ(draw(reused), draw(fresh));
    }
}

TEST(NetworkGraphTest, DisconnectedDrawsTheRedDashedBaseline)
{
    const KorvelTokens& tokens = KorvelTokens::light();
    const QImage image = paintFrame(false, QList<qreal>(40, 0), QList<qreal>(40, 0), tokens);
    const QRectF plot = graphPlot(image.size());
    const int y = int(plot.bottom() - 1);
    int reddish = 0;
    for (int x = int(plot.left()); x < int(plot.right()); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        reddish += pixel.red() > pixel.green() + 40 ? 1 : 0;
    }
    // 3-pixel dashes every 7 pixels: about 3/7 of the row.
    EXPECT_GT(reddish, plot.width() * 0.3);
    EXPECT_LT(reddish, plot.width() * 0.65);
}

}  // namespace
}  // namespace korvel::ui
