#include "vault_client.h"

namespace korvel {

VaultClient::VaultClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::vault, std::move(baseUrl), http, clock)
{
}

QCoro::Task<std::vector<VaultItem>> VaultClient::list(QString token) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint("/me/vault/items"), token);
    co_return envelope::listOf<VaultItem>(answer);
}

QCoro::Task<VaultItem> VaultClient::create(QString token, QString ciphertext, QString iv) const
{
    Json body = Json::object();
    body["kind"] = "login";
    body["ciphertext"] = json::toStd(ciphertext);
    body["iv"] = json::toStd(iv);
    const Json answer = co_await m_api.send("POST", m_api.endpoint("/me/vault/items"), token, std::move(body));
    co_return VaultItem::fromJson(envelope::requiredDataObject(answer));
}

QCoro::Task<> VaultClient::deleteItem(QString token, qint64 id) const
{
    const QUrl url = m_api.endpoint("/me/vault/items/" + ServiceRequester::segment(QString::number(id)));
    static_cast<void>(co_await m_api.send("DELETE", url, token));
}

}  // namespace korvel
