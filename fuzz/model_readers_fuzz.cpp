// Every model reader, over any JSON document.
//
// Properties: reading the text fails only with the parser's own parse error; every reader fails
// only with the data-format error (the node panel's records with their own error); a record read
// back from the cache form reads equal.
#include "fuzz_support.h"

#include "errors.h"
#include "features/vpn/data/app_node_api_client.h"
#include "features/vpn/data/mobile_vpn_client.h"
#include "models/affiliate_models.h"
#include "models/agent_models.h"
#include "models/auth_models.h"
#include "models/devices_models.h"
#include "models/drive_models.h"
#include "models/esim_models.h"
#include "models/mail_models.h"
#include "models/profile_models.h"
#include "models/push_models.h"
#include "models/tickets_models.h"
#include "models/vault_models.h"
#include "models/vpn_models.h"
#include "share_link.h"
#include "util/json.h"
#include "vpn_errors.h"

#include <typeinfo>

namespace {

using namespace korvel;

// The label in a failure report comes from typeid, so it is the compiler's spelling of the
// record's type. The parsed record is thrown away: this step judges how a reader fails, not what
// it returns. Types derived from DataFormatError pass too, since isOneOf catches by reference.
template<typename Record>
void read(const Json& document)
{
    fuzz::expectOnly(
        typeid(Record).name(), [&] { static_cast<void>(Record::fromJson(document)); }, fuzz::isOneOf<DataFormatError>);
}

// The fold calls read for the record types one after another in the order given, over the same
// document. A failure with the accepted error ends inside expectOnly, so the types after it still
// run, while any other failure aborts the process there.
template<typename... Records>
void readAll(const Json& document)
{
    (read<Records>(document), ...);
}

void readNodePanelRecord(const Json& document)
{
    fuzz::expectOnly(
        "node panel sync answer", [&] { static_cast<void>(AppUserSyncResult::fromJson(document)); },
        fuzz::isOneOf<AppNodeApiException, DataFormatError>);
    // Declared outside the lambda because expectOnly returns nothing. When fromJson throws an
    // accepted error the assignment never happens, the optional stays empty and the link steps are
    // skipped.
    std::optional<AppProxyConfig> proxy;
    fuzz::expectOnly(
        "node panel record", [&] { proxy = AppProxyConfig::fromJson(document); },
        fuzz::isOneOf<AppNodeApiException, DataFormatError>);
    if (!proxy)
        return;
    // The accepted errors narrow from here: once a record has been read, building its link may no
    // longer fail with DataFormatError. An accepted failure leaves the link empty, so there is
    // nothing to parse.
    QString link;
    fuzz::expectOnly(
        "node panel link", [&] { link = proxy->toSsUri(); }, fuzz::isOneOf<AppNodeApiException>);
    if (!link.isEmpty())
        fuzz::expectOnly(
            "node panel link parse", [&] { static_cast<void>(vpn::parseVpnUri(link)); },
            fuzz::isOneOf<vpn::FormatException>);
}

void readBackCached(const Json& document)
{
    // A document the first read rejects has no cache form to compare, so it passes.
    try {
        const Profile profile = Profile::fromJson(document);
        if (!(Profile::fromJson(profile.toJson()) == profile))
            fuzz::broken("profile cache", QStringLiteral("does not read back equal"));
    } catch (const DataFormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvel::fuzz::quiet();
    Json document;
    try {
        // Past this try block the document is always assigned, since one handler returns and the
        // other calls broken, which does not return.
        document = json::parse(fuzz::bytes(data, size));
    } catch (const Json::parse_error&) {
        return 0;
    } catch (...) {
        fuzz::broken("JSON text", QStringLiteral("failed with another error than the parse error"));
    }
    // A record type is covered only when it is named in this list.
    readAll<Problem, AffiliateTier, Affiliate, AffiliateWithdrawResult, Agent, User, TokenPair, Device, Session,
            SessionList, DeviceSession, DevicesSummary, Volume, DriveFile, UploadTicket, DownloadTicket, ShareResult,
            KorvelEsimPlan, KorvelEsimCatalog, KorvelEsimTopupList, KorvelEsimUsage, KorvelEsimUsageList, KorvelEsimQr,
            KorvelEsim, KorvelEsimCheckout, MailOverview, MailMessageSummary, MailMessagesPage, MailMessageDetail,
            MailAlias, MailSendResult, Profile, PushCategoryPreference, PushPreferences, PushDevice, SupportTicket,
            SupportTicketDetail, VaultItem, KorvelVpnSubscription, KorvelVpnConfig, VpnServer, VpnServerList,
            korvel_api::VpnProfile, MeVpnProfile, MeVpnNode, MeVpnConfig, VpnSummary, VpnUsage, ByoEnrollment,
            ByoVpnServer, ByoVpnServerList, MobileSublink>(document);
    readNodePanelRecord(document);
    readBackCached(document);
    return 0;
}
