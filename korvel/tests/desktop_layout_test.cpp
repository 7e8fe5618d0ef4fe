#include "api/shared_providers.h"
#include "auth_client.h"
#include "router/router.h"

#include "signed_in_app.h"

#include "kit/app/journey_kit.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace korvel {
namespace {

const std::string kUser =
    R"({"id":"4b1d7a9e-0c55-4f0e-9d2a-2f7e5c1b8a30","email":"ada@example.com","email_verified":true,
    "provider":"magic_link","locale":"en","created_at":"2025-03-04T05:06:07Z","full_name":"Ada Lovelace",
    "last_active_at":"2026-12-14T11:15:00Z"})";

// The main screen of each area, as a desktop window shows it.
const struct {
    const char* area;
    const char* screen;
    const char* location;
} kMainScreens[] = {
    {"vpn", "home", "/home"},
    {"esim", "marketplace", "/esim"},
    {"more", "hub", "/more"},
    {"network", "analyzer", "/network"},
    {"settings", "hub", "/settings"},
    {"mail", "overview", "/mail"},
    {"vault", "items", "/vault"},
    {"drive", "volumes", "/drive"},
    {"agents", "keys", "/agents"},
    {"identity", "card", "/identity"},
    {"support", "tickets", "/settings/support"},
};

class DesktopLayoutTest : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override
    {
        app.signIn();
        app.backend.server.on("GET", "/api/auth/me", testing::ScriptedReply::json(200, kUser));
        app.backend.server.on("GET", "/api/auth/sessions", testing::ScriptedReply::json(200, R"({"sessions":[]})"));
    }

    testing::SignedInApp app;
};

// Every page's content stays in a column of bounded width, centred in the window.
TEST_P(DesktopLayoutTest, MainScreensKeepTheirContentInACentredColumn)
{
    const QSize size = GetParam();
    testing::JourneyKit kit(app.overrides({
                                authClientProvider.overrideWithValue(
                                    std::make_shared<AuthClient>(app.baseUrl(), app.http, app.backend.clock)),
                            }),
                            size);
    for (const auto& screen : kMainScreens) {
        SCOPED_TRACE(screen.location);
        kit.open(QString::fromLatin1(screen.location));
        // Answers are on loopback; what never answers stays loading, which is a layout too.
        static_cast<void>(kit.waitFor([&] { return !kit.visibleTexts().contains(QStringLiteral("Loading…")); }, 2000));
        if (QQuickItem* notice = kit.find(QStringLiteral("confirmDialog.confirm")))
            kit.click(notice);
        kit.settle(60);
        QQuickItem* content = kit.find(QStringLiteral("scaffold.content"));
        ASSERT_TRUE(content);
        const QRectF column = content->mapRectToScene(content->boundingRect());
        EXPECT_LE(column.width(), content->property("maxWidth").toReal());
        EXPECT_NEAR(column.center().x(), size.width() / 2.0, 1.0);
        kit.picture(QStringLiteral("desktop/%1-%2-%3x%4.png")
                        .arg(QLatin1String(screen.area), QLatin1String(screen.screen))
                        .arg(size.width())
                        .arg(size.height()));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DesktopLayoutTest,
                         ::testing::Values(QSize(1180, 820), QSize(1920, 1080), QSize(720, 560)), [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace korvel
