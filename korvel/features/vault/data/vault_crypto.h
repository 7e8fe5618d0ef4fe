#pragma once

#include "util/json.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace korvel {

// A vault entry as the back end stores it: two base64 texts.
struct SealedEntry {
    QString ciphertext;  // the encrypted entry followed by the 16-byte GCM tag
    QString iv;          // the 12-byte nonce
};

// An entry that cannot be sealed, or a sealed entry that does not open: bad encoding, a wrong key
// (another user or another salt), changed bytes, or a plaintext that is not a JSON object.
class VaultCryptoError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Seals vault entries on the device and opens the ones the back end returns. The key is derived
// for each operation from the user's id and the deployment's salt (HKDF-SHA256, info "vault"),
// so every device of the user, and every client of the suite, derives the same key; it is never
// stored. Entries are AES-256-GCM under a fresh 12-byte nonce, without additional data.
class VaultCrypto final {
public:
    // The deployment's salt, from the build's settings.
    [[nodiscard]] static QByteArray deploymentSalt();

    // `salt` must be 8 bytes.
    explicit VaultCrypto(QByteArray salt = deploymentSalt());

    // Compact JSON of `entry` in its own member order, sealed. Throws VaultCryptoError when the
    // entry is not a JSON object or cannot be encoded.
    [[nodiscard]] SealedEntry encryptEntry(const QString& userId, const Json& entry) const;
    // The JSON object sealed in `ciphertext` under `iv`. The nonce must be 12 bytes, and nothing
    // of the plaintext is read before the tag has matched. Throws VaultCryptoError.
    [[nodiscard]] Json decryptEntry(const QString& userId, const QString& ciphertext, const QString& iv) const;

private:
    [[nodiscard]] QByteArray deriveKey(const QString& userId) const;

    QByteArray m_salt;
};

}  // namespace korvel
