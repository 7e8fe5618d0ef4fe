/*
 * Turns a JSON object into two base64 texts and back, under a key derived afresh from the user's
 * id and the salt. Sealing goes from object to compact text to sealed bytes; opening runs the same
 * path backwards, and checks the form and length of both texts before a key is derived. A text
 * that fails one of these checks, or does not open, ends in VaultCryptoError, which lets a caller
 * treat it as one unreadable item. The only state is the salt, fixed at construction.
 */
#include "features/vault/data/vault_crypto.h"

#include "platform/openssl_crypto.h"
#include "vault_settings.h"

#include <QStringDecoder>

#include <optional>

namespace korvel {

namespace {

constexpr int kSaltSize = 8;

// Standard base64 with "=" padding, and only its canonical form: anything that does not encode
// back to the same text is refused rather than read leniently.
std::optional<QByteArray> strictBase64(const QString& text)
{
    const QByteArray encoded = text.toLatin1();
    // Latin-1 cannot hold every character, so the round trip refuses text that the conversion has
    // altered.
    if (QString::fromLatin1(encoded) != text)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // "QR==" and "QQ==" both stand for the byte "A", but only the second encodes back to itself.
    // An empty text passes here and is refused by the length checks in decryptEntry.
    if (!decoded || decoded.decoded.toBase64() != encoded)
        return std::nullopt;
    return decoded.decoded;
}

QByteArray utf8Bytes(const std::string& text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

}  // namespace

QByteArray VaultCrypto::deploymentSalt()
{
    return QByteArray(settings::vault::kSalt);
}

VaultCrypto::VaultCrypto(QByteArray salt) : m_salt(std::move(salt))
{
    // Throws std::invalid_argument, not VaultCryptoError, so a wrong salt stops construction and
    // is not taken for a bad entry.
    if (m_salt.size() != kSaltSize)
        throw std::invalid_argument("the vault salt must be 8 bytes");
}

QByteArray VaultCrypto::deriveKey(const QString& userId) const
{
    // A change to the id, the salt or the info text gives another key, and entries sealed before
    // it no longer open.
    return crypto::hkdfSha256(userId.toUtf8(), m_salt, QByteArrayLiteral("vault"), crypto::kAesGcmKeySize);
}

SealedEntry VaultCrypto::encryptEntry(const QString& userId, const Json& entry) const
{
    if (!entry.is_object())
        throw VaultCryptoError("a vault entry must be a JSON object");
    QByteArray plaintext;
    try {
        // dump throws on a string that is not valid UTF-8.
        plaintext = utf8Bytes(entry.dump());
    } catch (const Json::exception& error) {
        throw VaultCryptoError(std::string("vault entry cannot be encoded: ") + error.what());
    }
    const QByteArray key = deriveKey(userId);
    // One user's entries all share a key, and GCM breaks down when a nonce repeats under the same
    // key, so each call draws a new one.
    const QByteArray nonce = crypto::randomBytes(crypto::kAesGcmNonceSize);
    const QByteArray sealed = crypto::aes256GcmSeal(key, nonce, plaintext);
    // The tag adds 16 bytes: {"site":"a"} is 12 bytes, 28 once sealed and 40 characters in base64,
    // beside 16 for the nonce.
    return SealedEntry{QString::fromLatin1(sealed.toBase64()), QString::fromLatin1(nonce.toBase64())};
}

Json VaultCrypto::decryptEntry(const QString& userId, const QString& ciphertext, const QString& iv) const
{
    const std::optional<QByteArray> sealed = strictBase64(ciphertext);
    if (!sealed)
        throw VaultCryptoError("vault ciphertext is not valid base64");
    const std::optional<QByteArray> nonce = strictBase64(iv);
    if (!nonce)
        throw VaultCryptoError("vault nonce is not valid base64");
    // Exactly 16 bytes would be a tag over an empty plaintext; that passes here and fails later as
    // JSON.
    if (sealed->size() < crypto::kAesGcmTagSize)
        throw VaultCryptoError("vault ciphertext is shorter than its tag");
    if (nonce->size() != crypto::kAesGcmNonceSize)
        throw VaultCryptoError("vault nonce must be 12 bytes");

    QByteArray plaintext;
    try {
        plaintext = crypto::aes256GcmOpen(deriveKey(userId), *nonce, *sealed);
    } catch (const crypto::AuthenticationError&) {
        throw VaultCryptoError("vault entry failed authentication");
    }

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder works lazily, so the conversion to QString is what sets the error flag; the text
    // itself is dropped. Stateless makes a sequence cut off at the end count as an error.
    static_cast<void>(QString(utf8(plaintext)));
    if (utf8.hasError())
        throw VaultCryptoError("vault entry is not valid UTF-8");
    // The last argument turns exceptions off: a parse error comes back as a discarded value.
    const Json entry = Json::parse(plaintext.constBegin(), plaintext.constEnd(), nullptr, false);
    if (entry.is_discarded())
        throw VaultCryptoError("vault entry is not valid JSON");
    if (!entry.is_object())
        throw VaultCryptoError("vault entry is not a JSON object");
    return entry;
}

}  // namespace korvel
