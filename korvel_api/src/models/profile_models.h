#pragma once

#include "util/json.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvel {

// Member name → text, in a fixed order (the order the back end receives them in).
using WireFields = std::vector<std::pair<QString, QString>>;

// The account's contact record. Every field is text, empty when absent.
struct Profile {
    QString email;
    QString firstname;
    QString lastname;
    QString companyname;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString postcode;
    QString country;
    QString phonenumber;
    QString taxId;
    // None when the answer says null; the cache keeps it null.
    std::optional<QString> userType = QString();

    // Members of the wrong JSON type throw DataFormatError; "user_type" null reads as none, another
    // non-text value as "".
    [[nodiscard]] static Profile fromJson(const Json& object);
    // The record as the keychain cache stores it; reads back equal.
    [[nodiscard]] Json toJson() const;

    // The eleven editable members with this profile's values.
    [[nodiscard]] WireFields editableWire() const;
    // The editable members whose value differs from `other`'s, with this profile's values.
    [[nodiscard]] WireFields diffFrom(const Profile& other) const;

    friend bool operator==(const Profile&, const Profile&) = default;
};

}  // namespace korvel
