#include "models/auth_models.h"

namespace korvel {

User User::fromJson(const Json& object)
{
    User user;
    user.id = json::requiredText(object, "id");
    user.email = json::requiredText(object, "email");
    user.emailVerified = json::boolean(object, {"email_verified"}, false);
    user.provider = json::requiredText(object, "provider");
    user.locale = json::text(object, {"locale"}, user.locale);
    user.createdAt = json::requiredDateTime(object, "created_at");
    user.fullName = json::optionalText(object, {"full_name"});
    user.avatarUrl = json::optionalText(object, {"avatar_url"});
    user.lastActiveAt = json::optionalDateTime(object, {"last_active_at"});
    return user;
}

TokenPair TokenPair::fromJson(const Json& object)
{
    TokenPair pair;
    pair.accessToken = json::requiredText(object, "access_token");
    pair.tokenType = json::text(object, {"token_type"}, pair.tokenType);
    pair.expiresIn = json::integer(object, {"expires_in"}, 0);
    pair.refreshToken = json::requiredText(object, "refresh_token");
    pair.refreshExpiresIn = json::integer(object, {"refresh_expires_in"}, 0);
    return pair;
}

QString TokenPair::toString() const
{
    return QStringLiteral("TokenPair(tokenType: %1, accessToken: <redacted>, refreshToken: <redacted>, "
                          "expiresIn: %2, refreshExpiresIn: %3)")
        .arg(tokenType, QString::number(expiresIn), QString::number(refreshExpiresIn));
}

Device Device::fromJson(const Json& object)
{
    Device device;
    device.id = json::requiredText(object, "id");
    device.platform = json::text(object, {"platform"});
    device.model = json::text(object, {"model"});
    device.osVersion = json::optionalText(object, {"os_version"});
    device.appVersion = json::text(object, {"app_version"});
    device.createdAt = json::optionalDateTime(object, {"created_at"}).value_or(json::epoch());
    device.lastSeenAt = json::optionalDateTime(object, {"last_seen_at"});
    return device;
}

Session Session::fromJson(const Json& object)
{
    Session session;
    session.id = json::requiredText(object, "id");
    const Json* device = json::object(object, "device");
    if (!device)
        throw DataFormatError("member \"device\" is required");
    session.device = Device::fromJson(*device);
    session.createdAt = json::requiredDateTime(object, "created_at");
    session.lastSeenAt = json::requiredDateTime(object, "last_seen_at");
    session.isCurrent = json::boolean(object, {"is_current"}, false);
    return session;
}

SessionList SessionList::fromJson(const Json& object)
{
    SessionList list;
    for (const Json& row : json::objects(json::array(object, "sessions")))
        list.sessions.push_back(Session::fromJson(row));
    return list;
}

}  // namespace korvel
