#include "models/agent_models.h"
#include "models/drive_models.h"
#include "models/mail_models.h"
#include "models/vault_models.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// Readers of the vault, mail, drive and agents answers: one table of bodies that must fail per
// family, and the tolerant readings next to it.
template<typename T>
void expectFormatErrors(std::initializer_list<const char*> bodies)
{
    for (const char* body : bodies)
        EXPECT_THROW(static_cast<void>(T::fromJson(Json::parse(body))), DataFormatError) << body;
}

TEST(PersonalModelsTest, VaultItem)
{
    const auto item =
        VaultItem::fromJson(Json::parse(R"({"id": 17.9, "ciphertext": "Y2k=", "created_at": "garbage"})"));
    EXPECT_EQ(item.id, 17);
    EXPECT_EQ(item.kind, "login");
    EXPECT_EQ(item.ciphertext, "Y2k=");
    EXPECT_EQ(item.iv, "");
    expectFormatErrors<VaultItem>(
        {R"({})", R"({"id": "17"})", R"({"id": null})", R"({"id": 1, "iv": 5})", R"({"id": 1, "kind": false})"});
}

TEST(PersonalModelsTest, Mail)
{
    const auto overview =
        MailOverview::fromJson(Json::parse(R"({"alias_types": ["random", 1, "custom"], "sent_today": 2.5})"));
    EXPECT_EQ(overview.domain, "");
    EXPECT_EQ(overview.sentToday, 2);
    EXPECT_EQ(overview.aliasTypes, QStringList({"random", "custom"}));
    expectFormatErrors<MailOverview>(
        {R"({"domain": 1})", R"({"alias_types": "random"})", R"({"retained_count": "3"})"});

    const auto alias = MailAlias::fromJson(Json::parse(R"({"id": "a1", "forward_to": null, "label": null})"));
    EXPECT_EQ(alias.forwardTo, "");
    EXPECT_EQ(alias.label, std::nullopt);
    EXPECT_FALSE(alias.active);
    expectFormatErrors<MailAlias>(
        {R"({"id": 5})", R"({"active": "true"})", R"({"type": 1})", R"({"created_at": "soon"})"});

    const auto row = MailMessageSummary::fromJson(Json::parse(R"({"id": "m1"})"));
    EXPECT_TRUE(row.isInbound());
    EXPECT_FALSE(MailMessageSummary::fromJson(Json::parse(R"({"direction": "outbound"})")).isInbound());
    expectFormatErrors<MailMessageSummary>({R"({"size_bytes": "1"})", R"({"alias_id": 3})", R"({"has_body": 1})"});

    const auto page =
        MailMessagesPage::fromJson(Json::parse(R"({"data": [{"id": "m1"}, 2, {"id": "m2"}], "meta": {"total": 2}})"));
    ASSERT_EQ(page.messages.size(), 2u);
    EXPECT_EQ(page.messages[1].id, "m2");
    EXPECT_TRUE(MailMessagesPage::fromJson(Json::parse(R"({"data": {"id": "m1"}})")).messages.empty());
    expectFormatErrors<MailMessagesPage>({R"({"meta": []})", R"({"meta": {"per_page": "20"}})"});

    const auto detail = MailMessageDetail::fromJson(Json::parse(R"({"subject": "Hi", "has_body": true})"));
    EXPECT_EQ(detail.bodyHtml, std::nullopt);
    EXPECT_TRUE(detail.hasBody);
    expectFormatErrors<MailMessageDetail>({R"({"body_html": 1})", R"({"id": 1})"});

    EXPECT_EQ(MailSendResult::fromJson(Json::parse(R"({"daily_send_limit": 50})")).dailySendLimit, 50);
    expectFormatErrors<MailSendResult>({R"({"message_id": 7})"});
}

TEST(PersonalModelsTest, Drive)
{
    const auto volume = Volume::fromJson(Json::parse(R"({"id": 3, "quota_bytes": 1073741824})"));
    EXPECT_EQ(volume.quotaBytes, 1073741824);
    EXPECT_EQ(volume.status, "unknown");
    expectFormatErrors<Volume>({R"({"name": "v"})", R"({"id": "3"})", R"({"id": 3, "kind": 1})"});

    const struct {
        const char* body;
        bool onNode;
    } flags[] = {{R"({"id": 1, "on_node": true})", true},
                 {R"({"id": 1, "on_node": "true"})", false},
                 {R"({"id": 1, "on_node": 1})", false},
                 {R"({"id": 1})", false}};
    for (const auto& f : flags)
        EXPECT_EQ(DriveFile::fromJson(Json::parse(f.body)).onNode, f.onNode) << f.body;
    EXPECT_EQ(DriveFile::fromJson(Json::parse(R"({"id": 1})")).mime, "application/octet-stream");
    expectFormatErrors<DriveFile>({R"({})", R"({"id": 1, "size_bytes": "1"})", R"({"id": 1, "path": 2})"});

    const auto ticket = UploadTicket::fromJson(Json::parse(R"({"upload_url": "https://s/u"})"));
    EXPECT_EQ(ticket.method, "POST");
    EXPECT_EQ(ticket.field, "file");
    expectFormatErrors<UploadTicket>({R"({"method": 1})", R"({"expires_in": "60"})"});
    expectFormatErrors<DownloadTicket>({R"({"download_url": []})"});

    EXPECT_EQ(ShareResult::fromJson(Json::parse(R"({"token": "tk", "share_id": 4})")).token, "tk");
    expectFormatErrors<ShareResult>({R"({"token": "tk"})", R"({"token": "tk", "share_id": "4"})"});
}

TEST(PersonalModelsTest, Agent)
{
    const auto agent = Agent::fromJson(Json::parse(R"({"id": 9, "scopes": ["vault", "mail", 5], "active": true})"));
    EXPECT_EQ(agent.scopes, QStringList({"vault", "mail", "5"}));
    EXPECT_EQ(agent.token, std::nullopt);
    EXPECT_EQ(Agent::fromJson(Json::parse(R"({"id": 1, "token": "secret"})")).token, "secret");
    expectFormatErrors<Agent>({R"({"name": "a"})", R"({"id": 1, "scopes": "vault"})",
                               R"({"id": 1, "spent_cents": "0"})", R"({"id": 1, "token": 1})"});
}

}  // namespace
}  // namespace korvel
