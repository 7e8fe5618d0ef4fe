#include "api/service_client_providers.h"
#include "api/shared_providers.h"
#include "app/korvel_app.h"
#include "auth_client.h"
#include "features/drive/presentation/drive_file_chooser.h"
#include "features/settings/application/devices_providers.h"
#include "features/settings/application/locale_controller.h"
#include "features/vault/application/vault_providers.h"
#include "features/vault/data/vault_crypto.h"
#include "gen/locale_settings.h"
#include "router/router.h"
#include "ui/korvel/korvel_theme_controller.h"

#include "esim_screens.h"
#include "signed_in_app.h"

#include "kit/app/fixed_system_info.h"
#include "kit/app/journey_kit.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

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

// Every sheet and dialog a user can open: where, the controls clicked in turn to open it (none for
// a notice that shows by itself), a text typed after the first click, and an item inside it that
// is there once it shows. The eSIM notice shows once a run, on the first visit to the marketplace,
// so it comes before the other eSIM screens, which the marketplace lies under.
const struct {
    const char* area;
    const char* name;
    const char* location;
    std::vector<const char*> openers;
    const char* typed;
    const char* inside;
} kSheets[] = {
    {"settings", "proxy-mode", "/settings", {"settings.proxyMode"}, nullptr, "settings.mode.pac"},
    {"settings", "dns", "/settings", {"settings.dns"}, nullptr, "settings.dns.field"},
    {"settings", "reset-vpn", "/settings", {"settings.resetVpn"}, nullptr, "settings.reset.cancel"},
    {"settings", "sign-out-device", "/settings/devices", {"devices.signOut.s2"}, nullptr, "devices.revoke.confirm"},
    {"settings",
     "sign-out-other-devices",
     "/settings/devices",
     {"devices.revokeOthers.action"},
     nullptr,
     "devices.revokeOthers.confirm"},
    {"support", "new-ticket", "/settings/support", {"support.newTicket"}, nullptr, "support.sheet.subject"},
    {"drive", "new-volume", "/drive", {"drive.create"}, nullptr, "drive.create.name"},
    {"drive", "delete-volume", "/drive", {"drive.delete.4"}, nullptr, "confirmDialog.confirm"},
    {"drive", "share-file", "/drive/volume/4", {"files.share.5"}, nullptr, "files.share.link"},
    {"drive", "delete-file", "/drive/volume/4", {"files.delete.5"}, nullptr, "confirmDialog.confirm"},
    {"drive", "file-chooser", "/drive/volume/4", {"files.upload"}, nullptr, "files.chooser.path"},
    {"agents", "new-key", "/agents", {"agents.create"}, nullptr, "agents.new.name"},
    {"agents", "new-key-token", "/agents", {"agents.create", "agents.new.confirm"}, "bot", "agents.token"},
    {"agents", "revoke-key", "/agents", {"agents.card.3.revoke"}, nullptr, "confirmDialog.confirm"},
    {"mail", "new-alias", "/mail", {"mail.newAlias"}, nullptr, "mail.alias.label"},
    {"mail", "edit-alias", "/mail", {"mail.alias.a1"}, nullptr, "mail.alias.delete"},
    {"vault", "delete-item", "/vault/1", {"vaultItem.delete"}, nullptr, "vaultItem.deleteDialog"},
    {"affiliate", "withdraw", "/affiliate", {"affiliate.withdraw"}, nullptr, "affiliate.withdraw.confirm"},
    {"esim", "unsupported-notice", "/esim", {}, nullptr, "confirmDialog.confirm"},
    {"esim", "covered-countries", "/esim/eu-20", {"esimDetail.countriesMore"}, nullptr, "esimDetail.countriesSheet"},
    {"esim", "carriers", "/esim/th-a", {"esimDetail.carriersMore"}, nullptr, "esimDetail.carriersSheet"},
    {"esim", "checkout", "/esim/eu-data", {"esimDetail.buy"}, nullptr, "esimCheckout"},
    {"esim",
     "top-up",
     "/esim/owned/8988247000001234567",
     {"esimLive.action", "esimLive.topup.0.buy"},
     nullptr,
     "esimTopup"},
    {"esim",
     "install-fallback",
     "/esim/owned/8988247000001234567/install",
     {"esimInstall.confirm"},
     nullptr,
     "esimInstall.fallback"},
};

// Fails as the desktop portal's chooser does where there is none, so the app's own chooser shows.
class NoPortalFilePicker final : public FilePicker {
public:
    QCoro::Task<std::optional<QString>> pickFile(const QString&) override
    {
        throw PlatformException(QStringLiteral("unavailable"), QStringLiteral("no desktop session bus"));
        co_return std::nullopt;
    }
};

// What the screens under the sheets show: a few of everything the table opens.
void serveSheetsData(testing::LoopbackServer& server, const VaultCrypto& crypto)
{
    using testing::ScriptedReply;
    server.on("GET", "/api/me/devices", ScriptedReply::json(200, R"({"data":[
      {"sid":"s1","label":"MacBook Pro","ip":"10.0.0.2","country":"de","last_seen_at":"2026-12-01T11:59:00Z"},
      {"sid":"s2","label":"Firefox on Linux","ip":"","last_seen_at":"2026-12-01T09:00:00Z"}],
      "active_count":2,"other_count":1})"));
    server.on("POST", "/api/me/devices", ScriptedReply::json(201, R"({"data":{"id":"s1"}})"));
    server.on("GET", "/api/me/tickets", ScriptedReply::json(200, R"({"data":[]})"));
    server.on("GET", "/api/me/drive/volumes", ScriptedReply::json(200, R"({"ok":true,"data":[
      {"id":4,"name":"Docs","quota_bytes":10737418240,"used_bytes":1572864,"status":"active"}]})"));
    server.on("GET", "/api/me/drive/files", ScriptedReply::json(200, R"({"ok":true,"data":[
      {"id":5,"name":"notes.txt","size_bytes":1536,"mime":"text/plain","on_node":true}]})"));
    server.on("POST", "/api/me/drive/shares",
              ScriptedReply::json(201, R"({"ok":true,"data":{"share_id":3,"token":"tok3"}})"));
    server.on("GET", "/api/me/agents", ScriptedReply::json(200, R"({"ok":true,"data":[
      {"id":3,"name":"Travel bot","scopes":["vault"],"spend_cap_cents":20000,"spent_cents":1250,"active":true}]})"));
    server.on("POST", "/api/me/agents", ScriptedReply::json(201, R"({"ok":true,"data":{"id":5,"name":"bot",
      "scopes":[],"spend_cap_cents":0,"active":true,"token":"agt_live_5"}})"));
    server.on("GET", "/api/me/mail", ScriptedReply::json(200, R"({"ok":true,"data":{"domain":"m.io","alias_count":1,
      "alias_limit":10,"sent_today":0,"daily_send_limit":50,"storage_used_bytes":0,"alias_types":["random"]}})"));
    server.on("GET", "/api/me/mail/aliases", ScriptedReply::json(200, R"({"ok":true,"data":[
      {"id":"a1","address":"shop@m.io","local_part":"shop","label":"Shops","active":true,"inbound_count":3}]})"));
    const SealedEntry sealed = crypto.encryptEntry(
        QStringLiteral("u1"),
        Json{{"site", "github.com"}, {"username", "ada"}, {"password", "pw"}, {"strength", "weak"}});
    const Json item{
        {"id", 1}, {"kind", "login"}, {"ciphertext", sealed.ciphertext.toStdString()}, {"iv", sealed.iv.toStdString()}};
    server.on("GET", "/api/me/vault/items",
              ScriptedReply::json(200, Json{{"ok", true}, {"data", Json::array({item})}}.dump()));
    server.on("GET", "/api/me/affiliate", ScriptedReply::json(200, R"({"data":{"enrolled":true,
      "referral_code":"MIRA25","referralLink":"https://korvel.app/r/MIRA25","balance":30.5,"withdrawn":10,
      "tiers":[{"level":1,"rate":0.25}]}})"));
    testing::EsimScreens::serveFlags(server);
    testing::EsimScreens::serveOwnedEsim(
        server, R"({"plans":[{"id":"th-a","plan_code":"THA","countries":["TH"],"data_label":"5 GB","data_mb":5120,
          "validity_days":7,"amount_cents":900,"carriers":["Vodafone","Orange","AIS","True"]},
          {"id":"eu-20","group_name":"Europe","regions":["europe"],"data_label":"5 GB","data_mb":5120,
          "validity_days":30,"amount_cents":1500,"countries":["AT","BE","BG","CH","CY","CZ","DE","DK","EE","ES",
          "FI","FR","GR","HR","HU","IE","IT","LT","LU","NL"]}]})",
        R"({"iccid":"8988247000001234567","state":"active","country":"JP","planName":"Japan 7 Days 3GB",
          "dataLabel":"3 GB","dataTotalMb":3072,"lpa":"LPA:1$smdp.example.com$CODE-1"})",
        "8988247000001234567");
    server.on("GET", "/api/me/esim/8988247000001234567/topups", ScriptedReply::json(200, R"({"data":[
      {"id":"tp-1","plan_code":"TP1","name":"Japan +1 GB","data_mb":1024,"validity_days":7,"price_display":"$4.50"}]})"));
}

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

// Shows the app in the dark colour set or the light one, in Arabic (right to left) or English, the
// way the appearance and language screens switch them.
void look(testing::JourneyKit& kit, bool dark, bool rightToLeft)
{
    ProviderContainer& container = kit.app().container();
    testing::wait(container.read(ui::korvelThemeControllerProvider)
                      ->setMode(dark ? ui::KorvelMode::dark : ui::KorvelMode::light));
    testing::wait(
        container.read(korvelLocaleProvider)->setLocale(rightToLeft ? l10n::AppLocale::arAe : l10n::AppLocale::en));
    kit.settle(60);
}

// Sheets and dialogs keep to the pages' column on a wide window, centred as the pages are. On the
// largest window each is drawn light, dark, and right to left in Arabic too.
TEST_P(DesktopLayoutTest, SheetsAndDialogsKeepToThePagesColumn)
{
    const QSize size = GetParam();
    QTemporaryDir home;
    QFile(home.filePath(QStringLiteral("report.pdf"))).open(QIODevice::WriteOnly);
    QDir(home.path()).mkdir(QStringLiteral("photos"));
    const auto crypto = std::make_shared<const VaultCrypto>();
    serveSheetsData(app.backend.server, *crypto);
    const auto launcher = std::make_shared<testing::RecordingLauncher>();
    launcher->refuse = true;
    testing::JourneyKit kit(
        app.overrides({
            authClientProvider.overrideWithValue(
                std::make_shared<AuthClient>(app.baseUrl(), app.http, app.backend.clock)),
            // Start-up builds the service clients; a client left out leaves its screens on their error.
            devicesClientProvider.overrideWithValue(
                std::make_shared<DevicesClient>(app.baseUrl(), app.http, app.backend.clock)),
            systemInfoProvider.overrideWithValue(std::make_shared<testing::FixedSystemInfo>()),
            ticketsClientProvider.overrideWithValue(std::make_shared<TicketsClient>(app.baseUrl(), app.http)),
            driveClientProvider.overrideWithValue(
                std::make_shared<DriveClient>(app.baseUrl(), app.http, app.backend.clock)),
            agentClientProvider.overrideWithValue(
                std::make_shared<AgentClient>(app.baseUrl(), app.http, app.backend.clock)),
            mailClientProvider.overrideWithValue(
                std::make_shared<MailClient>(app.baseUrl(), app.http, app.backend.clock)),
            vaultClientProvider.overrideWithValue(
                std::make_shared<VaultClient>(app.baseUrl(), app.http, app.backend.clock)),
            affiliateClientProvider.overrideWithValue(std::make_shared<AffiliateClient>(app.baseUrl(), app.http)),
            esimClientProvider.overrideWithValue(
                std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock)),
            filePickerProvider.overrideWithValue(std::make_shared<NoPortalFilePicker>()),
            driveChooserPlaceProvider.overrideWithValue(
                std::make_shared<DriveChooserPlace>(DriveChooserPlace{home.path()})),
            vaultCryptoProvider.overrideWithValue(crypto),
            esimFlagHostProvider.overrideWithValue(app.backend.server.url(QString())),
            urlLauncherProvider.overrideWithValue(launcher),
        }),
        size);
    const bool allLooks = size == QSize(1920, 1080);
    for (const auto& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        kit.open(QString::fromLatin1(sheet.location));
        for (const char* name : sheet.openers) {
            QQuickItem* opener = nullptr;
            ASSERT_TRUE(kit.waitFor([&] {
                opener = kit.find(QString::fromLatin1(name));
                return opener && opener->isVisible();
            })) << name;
            kit.click(kit.scrolledTo(opener));
            if (sheet.typed && name == sheet.openers.front())
                kit.type(QString::fromLatin1(sheet.typed));
        }
        ASSERT_TRUE(kit.waitFor([&] { return kit.find(QString::fromLatin1(sheet.inside)) != nullptr; }));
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
        const QString picture = QStringLiteral("desktop/%1-%2-%3x%4")
                                    .arg(QLatin1String(sheet.area), QLatin1String(sheet.name))
                                    .arg(size.width())
                                    .arg(size.height());
        kit.picture(picture + QStringLiteral(".png"));
        if (allLooks) {
            look(kit, true, false);
            kit.picture(picture + QStringLiteral("-dark.png"));
            look(kit, false, true);
            kit.picture(picture + QStringLiteral("-rtl.png"));
            look(kit, false, false);
        }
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
