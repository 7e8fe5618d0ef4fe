#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Text helpers shared by the share-link readers: a raw RFC 3986 split and strict base64.
namespace korvel::vpn::link_text {

// The components of a URI as written: userinfo, query and fragment stay encoded.
struct UriParts {
    QString scheme;
    QString userInfo;
    QString host;  // lower-cased, percent-decoded, IPv6 without brackets
    std::optional<int> port;
    QString rawQuery;
    std::optional<QString> rawFragment;
    std::vector<std::pair<QString, QString>> query;  // percent-decoded names and values

    // The first value of `name`, or none.
    [[nodiscard]] std::optional<QString> param(const QString& name) const;
    // The first value of `name` when it is present and non-empty.
    [[nodiscard]] std::optional<QString> nonEmptyParam(const QString& name) const;
    // The decimal integer of a non-empty `name`, or none.
    [[nodiscard]] std::optional<int> integerParam(const QString& name) const;
    // `name` split on ",", items trimmed and empty ones dropped; none when nothing remains.
    [[nodiscard]] std::optional<QStringList> listParam(const QString& name) const;
    // The port, or `fallback` when the URI has none or gives 0.
    [[nodiscard]] int portOr(int fallback) const;
    // The percent-decoded fragment ("" when there is none), or the fragment as written when it
    // cannot be decoded.
    [[nodiscard]] QString remark() const;
};

// "1", "true" and "yes" (in any case) are true, "0", "false" and "no" false; anything else none.
[[nodiscard]] std::optional<bool> booleanOf(const std::optional<QString>& value);

// Splits `text` as a URI; none when it is not one (no scheme, a bad port or host, a bad escape in them).
[[nodiscard]] std::optional<UriParts> splitUri(const QString& text);

// Percent-decodes `text` as UTF-8; none when an escape or the UTF-8 is malformed.
[[nodiscard]] std::optional<QString> percentDecode(const QString& text);

// Decodes base64 in the standard or URL-safe alphabet after padding with "="; none on any other
// character (white space included) or on malformed UTF-8.
[[nodiscard]] std::optional<QString> decodeBase64Text(const QString& text, QString* error = nullptr);

}  // namespace korvel::vpn::link_text
