#include "affiliate_client.h"

namespace korvel {

AffiliateClient::AffiliateClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::affiliate, std::move(baseUrl), http, clock)
{
}

QCoro::Task<Affiliate> AffiliateClient::getAffiliate(QString accessToken) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint(QStringLiteral("/me/affiliate")), accessToken);
    co_return Affiliate::fromJson(payloadOf(answer));
}

QCoro::Task<Affiliate> AffiliateClient::activate(QString accessToken) const
{
    const Json answer =
        co_await m_api.send("POST", m_api.endpoint(QStringLiteral("/me/affiliate/activate")), accessToken);
    co_return Affiliate::fromJson(payloadOf(answer));
}

QCoro::Task<AffiliateWithdrawResult> AffiliateClient::withdraw(QString accessToken, double amount) const
{
    Json body = Json::object();
    body["amount"] = amount;
    const Json answer = co_await m_api.send("POST", m_api.endpoint(QStringLiteral("/me/affiliate/withdraw")),
                                            accessToken, std::move(body));
    co_return AffiliateWithdrawResult::fromJson(payloadOf(answer));
}

}  // namespace korvel
