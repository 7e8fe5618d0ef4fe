#include "esim_client.h"

#include "util/redact.h"

#include <stdexcept>

namespace korvel {
namespace {

// "data" when it is a list, else the list under `key`; only its objects count.
std::vector<Json> envelopeList(const Json& answer, std::string_view key)
{
    for (auto name : {std::string_view("data"), key}) {
        const Json* value = json::find(answer, {name});
        if (value && value->is_array())
            return json::objects(value);
    }
    return {};
}

// "data" when it is an object, else "esim" when it is an object, else an empty object.
Json envelopeMap(const Json& answer)
{
    for (auto name : {"data", "esim"}) {
        const Json* value = json::find(answer, {name});
        if (value && value->is_object())
            return *value;
    }
    return Json::object();
}

Json listWithCount(std::string_view key, std::vector<Json> rows)
{
    Json wrapped = Json::object();
    const auto count = rows.size();
    wrapped[std::string(key)] = Json(std::move(rows));
    wrapped["count"] = count;
    return wrapped;
}

Json planCodeBody(const QString& planCode)
{
    Json body = Json::object();
    body["plan_code"] = json::toStd(planCode);
    return body;
}

}  // namespace

EsimClient::EsimClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::esim, std::move(baseUrl), http, clock)
{
}

bool EsimClient::isValidIccid(const QString& iccid)
{
    if (iccid.size() < 10 || iccid.size() > 22)
        return false;
    for (QChar c : iccid) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QUrl EsimClient::esimUrl(const QString& iccid, const QString& suffix) const
{
    if (!isValidIccid(iccid))
        throw std::invalid_argument(
            ("invalid ICCID " + redactIccid(iccid) + ": expected 10 to 22 digits").toStdString());
    return m_api.endpoint("/me/esim/" + ServiceRequester::segment(iccid) + suffix);
}

QCoro::Task<KorvelEsimCatalog> EsimClient::listCatalog() const
{
    const QUrl url = m_api.endpoint("/esim/catalog", QueryItems{{"limit", "500"}});
    const Json answer = co_await m_api.send("GET", url, std::nullopt);
    co_return KorvelEsimCatalog::fromJson(listWithCount("plans", envelopeList(answer, "plans")));
}

QCoro::Task<std::vector<KorvelEsim>> EsimClient::listMyEsims(QString token) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint("/me/esim"), token);
    std::vector<KorvelEsim> esims;
    for (const Json& row : envelopeList(answer, "esims"))
        esims.push_back(KorvelEsim::fromJson(row));
    co_return esims;
}

QCoro::Task<KorvelEsim> EsimClient::getEsim(QString token, QString iccid) const
{
    const QUrl url = esimUrl(iccid);
    const Json answer = co_await m_api.send("GET", url, token);
    co_return KorvelEsim::fromJson(envelopeMap(answer));
}

QCoro::Task<KorvelEsimUsageList> EsimClient::getEsimUsage(QString token, QString iccid) const
{
    const QUrl url = esimUrl(iccid, "/usage");
    const Json answer = co_await m_api.send("GET", url, token);
    co_return KorvelEsimUsageList::fromJson(payloadOf(answer));
}

QCoro::Task<KorvelEsimTopupList> EsimClient::listEsimTopups(QString token, QString iccid) const
{
    const QUrl url = esimUrl(iccid, "/topups");
    const Json answer = co_await m_api.send("GET", url, token);
    co_return KorvelEsimTopupList::fromJson(listWithCount("topups", envelopeList(answer, "topups")));
}

QCoro::Task<KorvelEsimCheckout> EsimClient::createEsimOrder(QString token, QString planCode) const
{
    const Json answer = co_await m_api.send("POST", m_api.endpoint("/esim/orders"), token, planCodeBody(planCode));
    co_return KorvelEsimCheckout::fromJson(payloadOf(answer));
}

QCoro::Task<KorvelEsimCheckout> EsimClient::purchaseEsimTopup(QString token, QString iccid, QString planCode) const
{
    const QUrl url = esimUrl(iccid, "/topups");
    const Json answer = co_await m_api.send("POST", url, token, planCodeBody(planCode));
    co_return KorvelEsimCheckout::fromJson(payloadOf(answer));
}

}  // namespace korvel
