/*
 * Checks how parsed JSON becomes eSIM plans, catalogues, eSIMs, usage, checkouts and their text
 * forms, with no client or server involved. Two tables pair a JSON text with a function that
 * inspects the resulting object; the other tests cover lists, wrong types and redaction. The main
 * thing they fix is how each member treats a bad value: some skip to the next alias, some fall
 * back to a default, and some fail the whole read with DataFormatError.
 */
#include "models/esim_models.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

// Four bullet characters, the mask that toString() puts before the last four digits of an ICCID.
const QString kBullets(4, QChar(0x2022));

struct PlanCase {
    const char* name;
    const char* json;
    // The rows pass generic lambdas; this signature fixes their parameter as a const plan.
    std::function<void(const KorvelEsimPlan&)> check;
};

TEST(EsimModelsTest, PlanReadsAliasesInOrder)
{
    // Prices become whole cents: 4.5 gives 450. The double nearest to 1.005 lies just below it, so
    // the product is under 100.5 and rounds to 100. Days and product ids are truncated instead:
    // 30.9 gives 30 and 12.7 gives "12". Aliases are passed over when the value is null or of an
    // unusable type, so "5 GB" in dataMb lets data_mb supply 5120.
    const PlanCase cases[] = {
        {"numeric id", R"({"id": 42})", [](const auto& p) { EXPECT_EQ(p.id, "42"); }},
        {"plan_code as id", R"({"plan_code": "EU-5GB"})",
         [](const auto& p) {
             // One member fills both fields, so a plan without an id of its own can still be
             // identified.
             EXPECT_EQ(p.id, "EU-5GB");
             EXPECT_EQ(p.planCode, "EU-5GB");
         }},
        {"null id falls back", R"({"id": null, "plan_code": "X"})", [](const auto& p) { EXPECT_EQ(p.id, "X"); }},
        {"no id", R"({"name": "n"})", [](const auto& p) { EXPECT_EQ(p.id, ""); }},
        {"price to cents", R"({"price": 4.5})", [](const auto& p) { EXPECT_EQ(p.priceCents, 450); }},
        {"cents beat price", R"({"amount_cents": 399, "price": 9})",
         [](const auto& p) { EXPECT_EQ(p.priceCents, 399); }},
        {"price 9.99", R"({"price": 9.99})", [](const auto& p) { EXPECT_EQ(p.priceCents, 999); }},
        {"price 1.005 rounds down", R"({"price": 1.005})", [](const auto& p) { EXPECT_EQ(p.priceCents, 100); }},
        {"price as text ignored", R"({"price": "9"})", [](const auto& p) { EXPECT_EQ(p.priceCents, std::nullopt); }},
        {"first numeric data key", R"({"dataMb": "5 GB", "data_mb": 5120})",
         [](const auto& p) { EXPECT_EQ(p.dataMb, 5120.0); }},
        {"real data amount kept", R"({"data_amount_mb": 512.5})", [](const auto& p) { EXPECT_EQ(p.dataMb, 512.5); }},
        {"validity truncated", R"({"days": 30.9})", [](const auto& p) { EXPECT_EQ(p.validityDays, 30); }},
        {"snake topup wins over false camel", R"({"isTopup": false, "is_topup": true})",
         [](const auto& p) { EXPECT_TRUE(p.isTopup); }},
        {"numeric calls", R"({"features": {"calls": 100}})",
         [](const auto& p) {
             // The number is turned into text, and having a calls value is what sets voice.
             EXPECT_EQ(p.calls, "100");
             EXPECT_TRUE(p.voice);
         }},
        {"empty calls text", R"({"features": {"calls": "", "fiveG": true, "hotspot": "yes"}})",
         [](const auto& p) {
             // Empty text counts as no calls, so voice stays false.
             EXPECT_EQ(p.calls, std::nullopt);
             EXPECT_FALSE(p.voice);
             EXPECT_TRUE(p.fiveG);
             // Flags need a real JSON true; the text "yes" doesn't count.
             EXPECT_FALSE(p.hotspot);
         }},
        {"unlimited from features", R"({"features": {"unlimited": true}})",
         [](const auto& p) { EXPECT_TRUE(p.unlimited); }},
        {"features not an object", R"({"features": [1], "unlimited": "true"})",
         [](const auto& p) { EXPECT_FALSE(p.unlimited); }},
        {"empty name passes to title", R"({"name": "", "title": "Europe"})",
         [](const auto& p) { EXPECT_EQ(p.name, "Europe"); }},
        {"group from region_label", R"({"group_name": 3, "region_label": "Asia"})",
         [](const auto& p) { EXPECT_EQ(p.groupName, "Asia"); }},
        {"product id number", R"({"whmcs_product_id": 12.7})",
         [](const auto& p) { EXPECT_EQ(p.whmcsProductId, "12"); }},
        {"product id text", R"({"whmcsProductId": null, "whmcs_product_id": "p9"})",
         [](const auto& p) { EXPECT_EQ(p.whmcsProductId, "p9"); }},
        {"text lists keep non-empty texts", R"({"countries": ["DE", "", 4, "FR"], "regions": "EU", "carriers": ["A"]})",
         [](const auto& p) {
             // The empty text and the number 4 are dropped. The plain text "EU" is not wrapped
             // into a one-entry list.
             EXPECT_EQ(p.countries, QStringList({"DE", "FR"}));
             EXPECT_TRUE(p.regions.isEmpty());
             EXPECT_EQ(p.carriers, QStringList({"A"}));
         }},
        {"empty currency is none", R"({"currency": ""})", [](const auto& p) { EXPECT_EQ(p.currency, std::nullopt); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(KorvelEsimPlan::fromJson(Json::parse(c.json)));
    }
}

TEST(EsimModelsTest, CatalogueAndTopupsDropPlansWithoutId)
{
    // The count of 4 is accepted though two plans remain, so it is not checked against the list.
    const auto catalog = KorvelEsimCatalog::fromJson(
        Json::parse(R"({"plans": [{"id": "a"}, {"name": "no id"}, "junk", {"plan_code": "b"}], "count": 4})"));
    ASSERT_EQ(catalog.plans.size(), 2u);
    EXPECT_EQ(catalog.plans[0].id, "a");
    EXPECT_EQ(catalog.plans[1].id, "b");
    // Plans of the wrong type read as an empty list, while a count of the wrong type throws.
    EXPECT_TRUE(KorvelEsimCatalog::fromJson(Json::parse(R"({"plans": {"id": "a"}})")).plans.empty());
    EXPECT_THROW(static_cast<void>(KorvelEsimCatalog::fromJson(Json::parse(R"({"plans": [], "count": "4"})"))),
                 DataFormatError);

    // The numeric id 7 is rendered as "7" and kept; the empty id drops its entry.
    const auto topups = KorvelEsimTopupList::fromJson(Json::parse(R"({"topups": [{"id": ""}, {"id": 7}]})"));
    ASSERT_EQ(topups.topups.size(), 1u);
    EXPECT_EQ(topups.topups[0].id, "7");
}

struct EsimCase {
    const char* name;
    const char* json;
    std::function<void(const KorvelEsim&)> check;
};

TEST(EsimModelsTest, EsimReadsStateUsageAndAliases)
{
    // An empty state still hides status, unlike a plan's empty name, which passes to title. The
    // numeric ICCID 8988247000001234567 fits in a signed 64-bit integer but is far above 2^53, so
    // reading it through a double would change its last digits.
    const EsimCase cases[] = {
        {"defaults", R"({})",
         [](const auto& e) {
             EXPECT_EQ(e.iccid, "");
             EXPECT_EQ(e.state, "unknown");
             // No usage object is made up when the reply has no usage figures at all.
             EXPECT_EQ(e.usage.has_value(), false);
             EXPECT_FALSE(e.expired);
         }},
        {"status when no state", R"({"status": "active"})", [](const auto& e) { EXPECT_EQ(e.state, "active"); }},
        {"empty state is unknown", R"({"state": "", "status": "active"})",
         [](const auto& e) { EXPECT_EQ(e.state, "unknown"); }},
        {"numeric iccid rendered", R"({"iccid": 8988247000001234567})",
         [](const auto& e) { EXPECT_EQ(e.iccid, "8988247000001234567"); }},
        {"flat usage", R"({"data_total_mb": 1024, "data_used_mb": 256})",
         [](const auto& e) {
             // ASSERT leaves just this lambda, which is enough to keep the lines below from
             // dereferencing an empty optional.
             ASSERT_TRUE(e.usage);
             EXPECT_EQ(e.usage->totalMb, 1024.0);
             EXPECT_EQ(e.usage->usedMb, 256.0);
             // Derived from the flat members: 256 / 1024 * 100 = 25.
             EXPECT_EQ(e.usage->usagePercent, 25.0);
             EXPECT_EQ(e.dataTotalMb, 1024.0);
         }},
        {"flat usage with zero total", R"({"dataTotalMb": 0, "dataUsedMb": 5})",
         [](const auto& e) {
             ASSERT_TRUE(e.usage);
             // A total of zero gives no percentage, since there is nothing to divide by.
             EXPECT_EQ(e.usage->usagePercent, std::nullopt);
         }},
        {"usage object wins", R"({"usage": {"totalMb": 10, "usagePercent": 140}, "data_total_mb": 1})",
         [](const auto& e) {
             ASSERT_TRUE(e.usage);
             // The nested object is taken over the flat member, so the total is 10 and not 1.
             EXPECT_EQ(e.usage->totalMb, 10.0);
             // A percentage given in the reply is kept as it is, even above 100.
             EXPECT_EQ(e.usage->usagePercent, 140.0);
         }},
        {"lpa from qr_payload", R"({"lpa": null, "qr_payload": "LPA:1$x"})",
         [](const auto& e) { EXPECT_EQ(e.lpa, "LPA:1$x"); }},
        {"expires_at alias", R"({"expires_at": "2026-01-01"})",
         [](const auto& e) { EXPECT_EQ(e.expiresAt, "2026-01-01"); }},
        {"qr only as object", R"({"qr": "data"})", [](const auto& e) { EXPECT_FALSE(e.qr.has_value()); }},
        {"qr source rendered", R"({"qr": {"source": 1, "src": "AAAA"}})",
         [](const auto& e) {
             ASSERT_TRUE(e.qr);
             // A numeric source is rendered as text, but src must already be text; a number there
             // throws.
             EXPECT_EQ(e.qr->source, "1");
             EXPECT_EQ(e.qr->src, "AAAA");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(KorvelEsim::fromJson(Json::parse(c.json)));
    }
}

TEST(EsimModelsTest, TypedMembersOfTheWrongTypeFailTheRead)
{
    // These members are strict: a wrong type is neither skipped nor converted. Compare the numeric
    // iccid above, which is rendered. The usage row shows that an error inside a nested object
    // fails the outer read too.
    const char* esims[] = {
        R"({"id": "7"})", R"({"orderId": true})",       R"({"expired": "yes"})",
        R"({"lpa": 5})",  R"({"dataTotalMb": "1 GB"})", R"({"usage": {"totalMb": "10"}})",
        R"({"apn": 1})",  R"({"activated_at": 3})",     R"({"countries": "DE", "kycUrl": []})",
    };
    for (const char* body : esims)
        EXPECT_THROW(static_cast<void>(KorvelEsim::fromJson(Json::parse(body))), DataFormatError) << body;
    EXPECT_THROW(static_cast<void>(KorvelEsimUsage::fromJson(Json::parse(R"({"remainingMb": "1"})"))), DataFormatError);
    EXPECT_THROW(static_cast<void>(KorvelEsimQr::fromJson(Json::parse(R"({"src": 1})"))), DataFormatError);
}

TEST(EsimModelsTest, UsageListReadsLatestAndHistory)
{
    // A latest value that isn't an object reads as none, and the 2 in the history is skipped, so
    // history[1] is the third element of the JSON list.
    const auto list = KorvelEsimUsageList::fromJson(
        Json::parse(R"({"latest": "x", "history": [{"usedMb": 1}, 2, {"usedMb": 3, "snapshotAt": "t"}]})"));
    EXPECT_FALSE(list.latest.has_value());
    ASSERT_EQ(list.history.size(), 2u);
    EXPECT_EQ(list.history[1].usedMb, 3.0);
    EXPECT_EQ(list.history[1].snapshotAt, "t");
}

TEST(EsimModelsTest, CheckoutSkipsEmptyTexts)
{
    // The empty checkout_url passes to checkoutUrl. The numeric reference is dropped without an
    // error, unlike the strict eSIM members.
    const auto checkout = KorvelEsimCheckout::fromJson(Json::parse(
        R"({"checkout_url": "", "checkoutUrl": "https://pay/x", "publishableKey": "pk_1", "reference": 5})"));
    EXPECT_EQ(checkout.checkoutUrl, "https://pay/x");
    EXPECT_EQ(checkout.publishableKey, "pk_1");
    EXPECT_EQ(checkout.reference, std::nullopt);
    // With no URL under either key the result is an empty text, not an exception, so callers must
    // check for it.
    EXPECT_EQ(KorvelEsimCheckout::fromJson(Json::object()).checkoutUrl, "");
}

TEST(EsimModelsTest, TextFormsHideIccidAndImage)
{
    // The full ICCID and image text go in so that the text forms can be seen to hide them.
    const auto esim = KorvelEsim::fromJson(Json::parse(
        R"({"id": 3, "iccid": "8988247000001234567", "state": "active", "qr": {"source": "base64", "src": "QUJD"}})"));
    // Only 4567, the end of the ICCID, may appear after the mask; absent values are printed as
    // null.
    EXPECT_EQ(esim.toString(),
              "KorvelEsim(id: 3, orderId: null, iccid: " + kBullets
                  + "4567, state: active, expiresAt: null, expired: false)");
    // The 4 is the length of the src text as received, not of the decoded image.
    EXPECT_EQ(esim.qr->toString(), "KorvelEsimQr(source: base64, src: <redacted 4 bytes>)");
}

}  // namespace
}  // namespace korvel
