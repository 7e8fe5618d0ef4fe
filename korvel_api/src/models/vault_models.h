#pragma once

#include "util/json.h"

#include <QString>

namespace korvel {

// One stored vault entry: opaque to this library; the vault feature encrypts and decrypts it.
struct VaultItem {
    qint64 id = 0;
    QString kind = QStringLiteral("login");
    QString ciphertext;  // base64, tag included
    QString iv;          // base64 nonce

    // Fails when "id" is missing or not a number.
    [[nodiscard]] static VaultItem fromJson(const Json& object);
};

}  // namespace korvel
