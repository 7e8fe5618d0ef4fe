#pragma once

#include "util/json.h"

#include <QString>

#include <optional>

namespace korvel {

// The access and refresh token of the signed-in user. Its text form never shows a token.
class MobileTokenPair final {
public:
    MobileTokenPair(QString accessToken, QString refreshToken);

    // Throws DataFormatError when a token is missing or not a text.
    [[nodiscard]] static MobileTokenPair fromJson(const Json& object);

    [[nodiscard]] const QString& accessToken() const { return m_accessToken; }
    [[nodiscard]] const QString& refreshToken() const { return m_refreshToken; }
    [[nodiscard]] QString toString() const;

    friend bool operator==(const MobileTokenPair&, const MobileTokenPair&) = default;

private:
    QString m_accessToken;
    QString m_refreshToken;
};

// The signed-in state as a whole: the token pair and who it belongs to. It is also the form the
// session keeps in the keychain.
class MobileAuthBundle final {
public:
    MobileAuthBundle(MobileTokenPair tokens, QString userId, QString email, std::optional<qint64> whmcsClientId);

    // Tokens at the top level, the user under "user". Throws DataFormatError on a missing or
    // mistyped member; a fractional "whmcs_client_id" is cut to its integer part.
    [[nodiscard]] static MobileAuthBundle fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] MobileAuthBundle copyWith(MobileTokenPair tokens) const;

    [[nodiscard]] const MobileTokenPair& tokens() const { return m_tokens; }
    [[nodiscard]] const QString& userId() const { return m_userId; }
    [[nodiscard]] const QString& email() const { return m_email; }
    [[nodiscard]] std::optional<qint64> whmcsClientId() const { return m_whmcsClientId; }
    [[nodiscard]] QString toString() const;

    friend bool operator==(const MobileAuthBundle&, const MobileAuthBundle&) = default;

private:
    MobileTokenPair m_tokens;
    QString m_userId;
    QString m_email;
    std::optional<qint64> m_whmcsClientId;
};

}  // namespace korvel
