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

// The sheets and dialogs each area opens from its main screen: where, and the control that opens
// it (none for a notice that shows by itself).
const struct {
    const char* area;
    const char* name;
    const char* location;
    const char* opener;
} kSheets[] = {
    {"settings", "proxy-mode", "/settings", "settings.proxyMode"},
    {"settings", "dns", "/settings", "settings.dns"},
    {"settings", "reset-vpn", "/settings", "settings.resetVpn"},
    {"drive", "new-volume", "/drive", "drive.create"},
    {"agents", "new-key", "/agents", "agents.create"},
    {"esim", "unsupported-notice", "/esim", nullptr},
};

// The sheets and dialogs open in the window's overlay, each as one popup item.
QList<QQuickItem*> openPopups(QQuickWindow& window)
{
    QList<QQuickItem*> popups;
    for (QQuickItem* layer : window.contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem* item : layer->childItems()) {
            if (item->isVisible() && item->inherits("QQuickPopupItem"))
                popups.append(item);
        }
    }
    return popups;
}

// Sheets and dialogs keep to the pages' column on a wide window, centred as the pages are.
TEST_P(DesktopLayoutTest, SheetsAndDialogsKeepToThePagesColumn)
{
    const QSize size = GetParam();
    testing::JourneyKit kit(app.overrides({
                                authClientProvider.overrideWithValue(
                                    std::make_shared<AuthClient>(app.baseUrl(), app.http, app.backend.clock)),
                            }),
                            size);
    for (const auto& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        kit.open(QString::fromLatin1(sheet.location));
        if (sheet.opener) {
            QQuickItem* opener = nullptr;
            ASSERT_TRUE(kit.waitFor([&] { return (opener = kit.find(QString::fromLatin1(sheet.opener))) != nullptr; }));
            kit.click(kit.scrolledTo(opener));
        }
        QQuickItem* content = kit.find(QStringLiteral("scaffold.content"));
        ASSERT_TRUE(content);
        ASSERT_TRUE(kit.waitFor([&] { return openPopups(*content->window()).size() == 1; }));
        kit.settle(60);
        const qreal column = content->property("maxWidth").toReal();
        const QList<QQuickItem*> popups = openPopups(*content->window());
        ASSERT_EQ(popups.size(), 1);
        const QRectF bounds = popups.front()->mapRectToScene(popups.front()->boundingRect());
        EXPECT_LE(bounds.width(), column);
        EXPECT_NEAR(bounds.center().x(), size.width() / 2.0, 1.0);
        kit.picture(QStringLiteral("desktop/%1-%2-%3x%4.png")
                        .arg(QLatin1String(sheet.area), QLatin1String(sheet.name))
                        .arg(size.width())
                        .arg(size.height()));
        kit.press(Qt::Key_Escape);
        ASSERT_TRUE(kit.waitFor([&] { return openPopups(*content->window()).isEmpty(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DesktopLayoutTest,
                         ::testing::Values(QSize(1180, 820), QSize(1920, 1080), QSize(720, 560)), [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace korvel
