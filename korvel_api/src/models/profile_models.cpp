#include "models/profile_models.h"

namespace korvel {

Profile Profile::fromJson(const Json& object)
{
    Profile profile;
    profile.email = json::text(object, {"email"});
    profile.firstname = json::text(object, {"firstname"});
    profile.lastname = json::text(object, {"lastname"});
    profile.companyname = json::text(object, {"companyname"});
    profile.address1 = json::text(object, {"address1"});
    profile.address2 = json::text(object, {"address2"});
    profile.city = json::text(object, {"city"});
    profile.state = json::text(object, {"state"});
    profile.postcode = json::text(object, {"postcode"});
    profile.country = json::text(object, {"country"});
    profile.phonenumber = json::text(object, {"phonenumber"});
    profile.taxId = json::text(object, {"tax_id"});

    // Some answers carry the user type inside "data" only.
    const Json* scope = &object;
    if (object.is_object() && !object.contains("user_type")) {
        const auto data = object.find("data");
        if (data != object.end() && data->is_object())
            scope = &*data;
    }
    const auto userType = scope->find("user_type");
    if (userType != scope->end() && userType->is_string())
        profile.userType = json::textForm(*userType);
    else if (userType != scope->end() && userType->is_null())
        profile.userType = std::nullopt;
    return profile;
}

Json Profile::toJson() const
{
    Json object = Json::object();
    object["email"] = json::toStd(email);
    for (const auto& [name, value] : editableWire())
        object[json::toStd(name)] = json::toStd(value);
    object["user_type"] = userType ? Json(json::toStd(*userType)) : Json(nullptr);
    return object;
}

WireFields Profile::editableWire() const
{
    return {
        {QStringLiteral("firstname"), firstname},
        {QStringLiteral("lastname"), lastname},
        {QStringLiteral("companyname"), companyname},
        {QStringLiteral("address1"), address1},
        {QStringLiteral("address2"), address2},
        {QStringLiteral("city"), city},
        {QStringLiteral("state"), state},
        {QStringLiteral("postcode"), postcode},
        {QStringLiteral("country"), country},
        {QStringLiteral("phonenumber"), phonenumber},
        {QStringLiteral("tax_id"), taxId},
    };
}

WireFields Profile::diffFrom(const Profile& other) const
{
    const WireFields mine = editableWire();
    const WireFields theirs = other.editableWire();
    WireFields changed;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].second != theirs[i].second)
            changed.push_back(mine[i]);
    }
    return changed;
}

}  // namespace korvel
