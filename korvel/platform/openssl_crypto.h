#pragma once

#include <QByteArray>

#include <stdexcept>

// The one place that calls OpenSSL: every call's result is checked, and a failure of the library
// itself surfaces as CryptoError rather than as unusable output.
namespace korvel::crypto {

// OpenSSL refused an operation, or its arguments were outside what the operation accepts.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The GCM tag did not match: the key, the nonce or the sealed bytes are not the ones sealed.
class AuthenticationError final : public CryptoError {
public:
    using CryptoError::CryptoError;
};

inline constexpr int kAesGcmKeySize = 32;
inline constexpr int kAesGcmNonceSize = 12;
inline constexpr int kAesGcmTagSize = 16;

// HKDF with HMAC-SHA256 (extract, then expand) to `length` bytes.
[[nodiscard]] QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info,
                                    int length);

// AES-256-GCM without additional data: the encrypted bytes followed by the 16-byte tag.
[[nodiscard]] QByteArray aes256GcmSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& plaintext);
// The plaintext of `sealed` (encrypted bytes then tag). The decrypted bytes are handed out only
// once the tag has matched; otherwise they are wiped and AuthenticationError is thrown.
[[nodiscard]] QByteArray aes256GcmOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& sealed);

// `count` bytes from OpenSSL's cryptographically secure generator.
[[nodiscard]] QByteArray randomBytes(int count);

}  // namespace korvel::crypto
