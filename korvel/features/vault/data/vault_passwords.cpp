/*
 * Draws random passwords from a fixed alphabet and grades passwords by their length alone.
 */
#include "features/vault/data/vault_passwords.h"

#include "platform/openssl_crypto.h"

namespace korvel {

// The mask in generatePassword reaches indexes 0 to 63, so the alphabet needs 64 characters
// besides its closing zero.
static_assert(sizeof(kGeneratedPasswordAlphabet) - 1 == 64);

QString generatePassword()
{
    const QByteArray random = crypto::randomBytes(kGeneratedPasswordLength);
    QString password;
    password.reserve(kGeneratedPasswordLength);
    // Byte 0xC1 masked with 0x3f is 1, which picks "b".
    for (const char byte : random)
        password.append(QLatin1Char(kGeneratedPasswordAlphabet[static_cast<unsigned char>(byte) & 0x3f]));
    return password;
}

QString passwordStrength(const QString& password)
{
    return password.size() >= 12 ? QStringLiteral("strong") : QStringLiteral("medium");
}

}  // namespace korvel
