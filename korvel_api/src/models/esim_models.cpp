#include "models/esim_models.h"

#include "util/redact.h"

#include <cmath>

namespace korvel {
namespace {

const Json kEmptyObject = Json::object();

const Json* member(const Json& object, std::string_view key)
{
    return json::find(object, {key});
}

bool isTrue(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

// The first key whose value is a non-empty text; other values are passed over.
std::optional<QString> firstText(const Json& object, json::Keys keys)
{
    for (auto key : keys) {
        const Json* value = member(object, key);
        if (value && value->is_string() && !value->get_ref<const std::string&>().empty())
            return json::toQString(value->get<std::string>());
    }
    return std::nullopt;
}

// The first key whose value is a JSON number; it is then read through the one JSON helper.
std::optional<std::string_view> firstNumberKey(const Json& object, json::Keys keys)
{
    for (auto key : keys) {
        const Json* value = member(object, key);
        if (value && value->is_number())
            return key;
    }
    return std::nullopt;
}

std::optional<double> firstNumber(const Json& object, json::Keys keys)
{
    if (auto key = firstNumberKey(object, keys))
        return json::optionalNumber(object, {*key});
    return std::nullopt;
}

std::optional<qint64> firstInteger(const Json& object, json::Keys keys)
{
    if (auto key = firstNumberKey(object, keys))
        return json::optionalInteger(object, {*key});
    return std::nullopt;
}

// The non-empty texts of a list, in order; anything but a list gives none.
QStringList textList(const Json& object, std::string_view key)
{
    QStringList result;
    const Json* value = member(object, key);
    if (!value || !value->is_array())
        return result;
    for (const auto& element : *value) {
        if (element.is_string() && !element.get_ref<const std::string&>().empty())
            result.append(json::toQString(element.get<std::string>()));
    }
    return result;
}

// A whole number as its decimal digits, other numbers as written.
QString numberText(const Json& value)
{
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
    }
    return json::textForm(value);
}

// Halves round away from zero; a price too large for the cent count gives none.
std::optional<qint64> centsFromPrice(double price)
{
    const double cents = std::round(price * 100.0);
    if (!std::isfinite(cents) || std::abs(cents) >= 9.0e18)
        return std::nullopt;
    return static_cast<qint64>(cents);
}

std::vector<KorvelEsimPlan> plansWithId(const Json& object, std::string_view key)
{
    std::vector<KorvelEsimPlan> plans;
    const Json* list = member(object, key);
    if (!list || !list->is_array())
        return plans;
    for (const Json& row : json::objects(list)) {
        auto plan = KorvelEsimPlan::fromJson(row);
        if (!plan.id.isEmpty())
            plans.push_back(std::move(plan));
    }
    return plans;
}

QString orNull(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("null");
}

QString orNull(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

}  // namespace

KorvelEsimPlan KorvelEsimPlan::fromJson(const Json& object)
{
    const Json* featuresMember = member(object, "features");
    const Json& features = featuresMember && featuresMember->is_object() ? *featuresMember : kEmptyObject;

    KorvelEsimPlan plan;
    if (const Json* id = json::find(object, {"id", "plan_code"}))
        plan.id = json::textForm(*id);
    if (const Json* product = json::find(object, {"whmcsProductId", "whmcs_product_id"})) {
        plan.whmcsProductId = product->is_number()
            ? QString::number(*json::optionalInteger(object, {"whmcsProductId", "whmcs_product_id"}))
            : json::textForm(*product);
    }
    plan.planCode = firstText(object, {"planCode", "plan_code"});
    plan.name = firstText(object, {"name", "title"});
    plan.dataMb = firstNumber(object, {"dataMb", "data_mb", "data_amount_mb", "dataAmountMb"});
    plan.unlimited = isTrue(object, "unlimited") || isTrue(features, "unlimited");
    plan.validityDays = firstInteger(object, {"validityDays", "validity_days", "days"});
    plan.priceCents = firstInteger(object, {"priceCents", "amount_cents", "amountCents"});
    if (!plan.priceCents) {
        const Json* price = member(object, "price");
        if (price && price->is_number())
            plan.priceCents = centsFromPrice(price->get<double>());
    }
    plan.currency = firstText(object, {"currency"});
    plan.priceDisplay = firstText(object, {"priceDisplay", "price_display"});
    plan.countries = textList(object, "countries");
    plan.regions = textList(object, "regions");
    plan.dataLabel = firstText(object, {"dataLabel", "data_label"});
    plan.validityLabel = firstText(object, {"validityLabel", "validity_label"});
    plan.groupName = firstText(object, {"groupName", "group_name", "region_label"});
    if (isTrue(object, "isTopup")) {
        plan.isTopup = true;
    } else if (const Json* topup = member(object, "is_topup"); topup && topup->is_boolean()) {
        plan.isTopup = topup->get<bool>();
    }
    if (const Json* calls = member(features, "calls")) {
        if (calls->is_string() && !calls->get_ref<const std::string&>().empty())
            plan.calls = json::toQString(calls->get<std::string>());
        else if (calls->is_number())
            plan.calls = numberText(*calls);
    }
    plan.voice = isTrue(features, "voice") || plan.calls.has_value();
    plan.fiveG = isTrue(features, "fiveG");
    plan.hotspot = isTrue(features, "hotspot");
    plan.carriers = textList(object, "carriers");
    return plan;
}

KorvelEsimCatalog KorvelEsimCatalog::fromJson(const Json& object)
{
    static_cast<void>(json::optionalNumber(object, {"count"}));
    return {plansWithId(object, "plans")};
}

KorvelEsimTopupList KorvelEsimTopupList::fromJson(const Json& object)
{
    return {plansWithId(object, "topups")};
}

KorvelEsimUsage KorvelEsimUsage::fromJson(const Json& object)
{
    KorvelEsimUsage usage;
    usage.totalMb = json::optionalNumber(object, {"totalMb"});
    usage.usedMb = json::optionalNumber(object, {"usedMb"});
    usage.usagePercent = json::optionalNumber(object, {"usagePercent"});
    usage.snapshotAt = json::optionalText(object, {"snapshotAt"});
    static_cast<void>(json::optionalNumber(object, {"remainingMb"}));
    return usage;
}

KorvelEsimUsageList KorvelEsimUsageList::fromJson(const Json& object)
{
    KorvelEsimUsageList list;
    if (const Json* latest = member(object, "latest"); latest && latest->is_object())
        list.latest = KorvelEsimUsage::fromJson(*latest);
    if (const Json* history = member(object, "history"); history && history->is_array()) {
        for (const Json& row : json::objects(history))
            list.history.push_back(KorvelEsimUsage::fromJson(row));
    }
    return list;
}

KorvelEsimQr KorvelEsimQr::fromJson(const Json& object)
{
    KorvelEsimQr qr;
    if (const Json* source = member(object, "source"))
        qr.source = json::textForm(*source);
    qr.src = json::optionalText(object, {"src"});
    return qr;
}

QString KorvelEsimQr::toString() const
{
    return QStringLiteral("KorvelEsimQr(source: %1, src: %2)").arg(source, redactBytes(src));
}

KorvelEsim KorvelEsim::fromJson(const Json& object)
{
    KorvelEsim esim;
    if (const Json* iccid = member(object, "iccid"))
        esim.iccid = json::textForm(*iccid);
    if (const Json* state = json::find(object, {"state", "status"});
        state && state->is_string() && !state->get_ref<const std::string&>().empty()) {
        esim.state = json::toQString(state->get<std::string>());
    }
    esim.id = json::optionalInteger(object, {"id"});
    esim.orderId = json::optionalInteger(object, {"orderId"});
    esim.lpa = json::optionalText(object, {"lpa", "qr_payload"});
    esim.activationCode = json::optionalText(object, {"activationCode"});
    esim.smdpAddress = json::optionalText(object, {"smdpAddress"});
    if (const Json* qr = member(object, "qr"); qr && qr->is_object())
        esim.qr = KorvelEsimQr::fromJson(*qr);
    esim.appleUniversalLink = json::optionalText(object, {"appleUniversalLink"});
    esim.phoneNumber = json::optionalText(object, {"phoneNumber"});
    esim.expiresAt = json::optionalText(object, {"expiresAt", "expires_at"});
    esim.expired = json::boolean(object, {"expired"});
    esim.kycUrl = json::optionalText(object, {"kycUrl"});
    esim.planName = json::optionalText(object, {"planName"});
    esim.country = json::optionalText(object, {"country"});
    esim.countries = textList(object, "countries");
    esim.dataLabel = json::optionalText(object, {"dataLabel"});
    esim.dataTotalMb = json::optionalNumber(object, {"dataTotalMb", "data_total_mb"});
    esim.regionName = json::optionalText(object, {"regionName"});

    if (const Json* usage = member(object, "usage"); usage && usage->is_object()) {
        esim.usage = KorvelEsimUsage::fromJson(*usage);
    } else if (const Json* total = json::find(object, {"data_total_mb", "dataTotalMb"}); total && total->is_number()) {
        KorvelEsimUsage flat;
        flat.totalMb = total->get<double>();
        if (const Json* used = json::find(object, {"data_used_mb", "dataUsedMb"}); used && used->is_number()) {
            flat.usedMb = used->get<double>();
            if (*flat.totalMb > 0)
                flat.usagePercent = *flat.usedMb / *flat.totalMb * 100.0;
        }
        esim.usage = flat;
    }

    static_cast<void>(json::optionalText(object, {"apn"}));
    static_cast<void>(json::optionalText(object, {"activatedAt", "activated_at"}));
    static_cast<void>(json::optionalText(object, {"orderState"}));
    return esim;
}

QString KorvelEsim::toString() const
{
    return QStringLiteral("KorvelEsim(id: %1, orderId: %2, iccid: %3, state: %4, expiresAt: %5, expired: %6)")
        .arg(orNull(id), orNull(orderId), redactIccid(iccid), state, orNull(expiresAt),
             expired ? QStringLiteral("true") : QStringLiteral("false"));
}

KorvelEsimCheckout KorvelEsimCheckout::fromJson(const Json& object)
{
    KorvelEsimCheckout checkout;
    checkout.checkoutUrl = firstText(object, {"checkout_url", "checkoutUrl"}).value_or(QString());
    checkout.reference = firstText(object, {"reference"});
    checkout.publishableKey = firstText(object, {"publishable_key", "publishableKey"});
    return checkout;
}

}  // namespace korvel
