#include "features/auth/data/mobile_auth_bundle.h"

namespace korvel {

MobileTokenPair::MobileTokenPair(QString accessToken, QString refreshToken)
    : m_accessToken(std::move(accessToken)), m_refreshToken(std::move(refreshToken))
{
}

MobileTokenPair MobileTokenPair::fromJson(const Json& object)
{
    return {json::requiredText(object, "access_token"), json::requiredText(object, "refresh_token")};
}

QString MobileTokenPair::toString() const
{
    return QStringLiteral("MobileTokenPair(accessToken=<redacted>, refreshToken=<redacted>)");
}

MobileAuthBundle::MobileAuthBundle(MobileTokenPair tokens, QString userId, QString email,
                                   std::optional<qint64> whmcsClientId)
    : m_tokens(std::move(tokens)), m_userId(std::move(userId)), m_email(std::move(email)),
      m_whmcsClientId(whmcsClientId)
{
}

MobileAuthBundle MobileAuthBundle::fromJson(const Json& object)
{
    const Json* user = json::object(object, "user");
    if (!user)
        throw DataFormatError("member \"user\" is required");
    auto tokens = MobileTokenPair::fromJson(object);
    return {std::move(tokens), json::requiredText(*user, "id"), json::requiredText(*user, "email"),
            json::optionalInteger(*user, {"whmcs_client_id"})};
}

Json MobileAuthBundle::toJson() const
{
    Json user = Json::object();
    user["id"] = json::toStd(m_userId);
    user["email"] = json::toStd(m_email);
    if (m_whmcsClientId)
        user["whmcs_client_id"] = *m_whmcsClientId;
    Json object = Json::object();
    object["access_token"] = json::toStd(m_tokens.accessToken());
    object["refresh_token"] = json::toStd(m_tokens.refreshToken());
    object["user"] = std::move(user);
    return object;
}

MobileAuthBundle MobileAuthBundle::copyWith(MobileTokenPair tokens) const
{
    return {std::move(tokens), m_userId, m_email, m_whmcsClientId};
}

QString MobileAuthBundle::toString() const
{
    const QString client = m_whmcsClientId ? QString::number(*m_whmcsClientId) : QStringLiteral("null");
    return QStringLiteral("MobileAuthBundle(userId=%1, email=%2, whmcsClientId=%3, tokens=<redacted>)")
        .arg(m_userId, m_email, client);
}

}  // namespace korvel
