#pragma once

#include <QString>

namespace korvel {

// The 64 characters a generated password is drawn from.
inline constexpr char kGeneratedPasswordAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#";
inline constexpr int kGeneratedPasswordLength = 16;

// 16 characters, each drawn uniformly from the alphabet by OpenSSL's secure generator (one random
// byte per character; 256 is a multiple of 64, so its low six bits are uniform).
[[nodiscard]] QString generatePassword();

// What the vault records about a password: "strong" from 12 UTF-16 code units on, else "medium".
[[nodiscard]] QString passwordStrength(const QString& password);

}  // namespace korvel
