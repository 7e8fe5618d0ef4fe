#include "api/shared_providers.h"
#include "errors.h"
#include "features/vpn/presentation/dev_quick_vmess_view_model.h"
#include "features/vpn/presentation/vpn_view_model.h"

#include "kit/fake_clock.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

constexpr qint64 kGiB = 1024LL * 1024 * 1024;

VpnUsage usage(qint64 used, qint64 warningAt, qint64 cap, bool throttled = false)
{
    VpnUsage u;
    u.periodEnd = QDateTime(QDate(2027, 3, 3), QTime(23, 30), Qt::UTC);
    u.bytesUsed = used;
    u.bytesWarningAt = warningAt;
    u.bytesThrottleAt = cap;
    u.throttleActive = throttled;
    u.throttleDownMbps = 5;
    u.throttleUpMbps = 1;
    return u;
}

TEST(OlderVpnScreenTest, TheUsageCardReadsTheFigures)
{
    const struct {
        const char* name;
        VpnUsage usage;
        const char* used;
        UsageCard::Level level;
        const char* bannerTitle;
    } cases[] = {
        {"5 GiB of 100", usage(5 * kGiB, 80 * kGiB, 100 * kGiB), "5.00 GB / 100 GB this month",
         UsageCard::Level::normal, ""},
        {"12.34 GiB", usage(qint64(12.34 * kGiB), 80 * kGiB, 100 * kGiB), "12.3 GB / 100 GB this month",
         UsageCard::Level::normal, ""},
        {"exactly 10 GiB", usage(10 * kGiB, 80 * kGiB, 100 * kGiB), "10.0 GB / 100 GB this month",
         UsageCard::Level::normal, ""},
        {"a zero warning threshold warns", usage(kGiB, 0, 100 * kGiB), "1.00 GB / 100 GB this month",
         UsageCard::Level::warning, "1 % of your monthly allowance used"},
        {"throttled shows only the red banner", usage(120 * kGiB, 0, 100 * kGiB, true), "120.0 GB / 100 GB this month",
         UsageCard::Level::throttled, "Fair-use cap reached"},
    };
    for (const auto& c : cases) {
        const UsageCard card = UsageCard::of(c.usage);
        EXPECT_EQ(card.used, QString::fromUtf8(c.used)) << c.name;
        EXPECT_EQ(card.level, c.level) << c.name;
        EXPECT_EQ(card.bannerTitle, QString::fromUtf8(c.bannerTitle)) << c.name;
        EXPECT_EQ(card.resets, QStringLiteral("resets Mar 3")) << c.name;
    }
    EXPECT_EQ(UsageCard::of(usage(120 * kGiB, 0, 100 * kGiB, true)).bannerBody,
              QStringLiteral("Speeds limited to 5 Mbps down / 1 Mbps up until Mar 3. Your connection stays up \u2014 "
                             "kill switch + always-on are unaffected."));
}

TEST(OlderVpnScreenTest, ServerLinesAndListErrors)
{
    VpnServer noCity{
        .id = "a", .name = "A", .countryIso2 = "DE", .protocols = {VpnProtocol::wireguard, VpnProtocol::vmessGrpc}};
    EXPECT_EQ(hostedServerSubtitle(noCity), QStringLiteral("DE \u00b7 wireguard, vmessGrpc"));
    VpnServer noProtocols{.id = "b", .name = "B", .countryIso2 = "SE", .city = QStringLiteral("Stockholm")};
    EXPECT_EQ(hostedServerSubtitle(noProtocols), QStringLiteral("Stockholm \u00b7 "));

    Problem gone = Problem::fallback(404);
    gone.code = QStringLiteral("vpn_server_not_found");
    Problem other = Problem::fallback(409);
    other.title = QStringLiteral("Conflict here");
    const struct {
        std::exception_ptr error;
        const char* text;
    } cases[] = {
        {std::make_exception_ptr(KorvelApiException(gone)), "Server no longer available."},
        {std::make_exception_ptr(KorvelApiException(other)), "Conflict here"},
        {std::make_exception_ptr(KorvelTransportException(QStringLiteral("t"))),
         "Network error. Check your connection."},
        {std::make_exception_ptr(std::logic_error("x")), "Something went wrong."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(humaniseVpnError(c.error), QString::fromUtf8(c.text));
}

TEST(DevVmessScreenTest, ParsesOnlyAndKeepsTheGraphEmptyUntilClosed)
{
    const auto rows = parseVmessRows({QStringLiteral("vless://x@h:1"), QStringLiteral("vmess://%%%")});
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows[0].error);
    EXPECT_TRUE(rows[0].error->startsWith(QStringLiteral("Not a vmess URL: starts with ")))
        << rows[0].error->toStdString();
    EXPECT_TRUE(rows[1].error);
    EXPECT_TRUE(parseVmessRows({}).empty());

    auto clock = std::make_shared<testing::FakeClock>();
    ProviderContainer container({clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock))});
    auto viewModel = std::make_unique<DevQuickVmessViewModel>(container, QStringList{});
    EXPECT_EQ(viewModel->statusText(), QStringLiteral("macos \u00b7 parse-only"));
    EXPECT_EQ(viewModel->downSamples().size(), DevQuickVmessViewModel::kSamples);
    int redraws = 0;
    QObject::connect(viewModel.get(), &DevQuickVmessViewModel::samplesChanged, [&] { ++redraws; });
    clock->advance(std::chrono::milliseconds(1200));
    EXPECT_EQ(redraws, 2);
    for (int i = 0; i < 2; ++i) {
        viewModel->restart();
        EXPECT_EQ(viewModel->statusText(), QStringLiteral("Restarting\u2026"));
        EXPECT_FALSE(viewModel->connected());
    }
    viewModel.reset();
    clock->advance(std::chrono::seconds(5));
    EXPECT_EQ(redraws, 2) << "closing stops the ticker";
}

}  // namespace
}  // namespace korvel
