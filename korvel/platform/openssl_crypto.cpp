#include "platform/openssl_crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <string>

namespace korvel::crypto {

namespace {

struct KdfDeleter {
    void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
};
struct KdfContextDeleter {
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

void check(bool ok, const char* operation)
{
    if (!ok)
        throw CryptoError(std::string("OpenSSL failed: ") + operation);
}

unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

void requireKeyAndNonce(const QByteArray& key, const QByteArray& nonce)
{
    if (key.size() != kAesGcmKeySize)
        throw CryptoError("AES-256-GCM needs a 32-byte key");
    if (nonce.size() != kAesGcmNonceSize)
        throw CryptoError("AES-256-GCM needs a 12-byte nonce");
}

CipherContext gcmContext(const QByteArray& key, const QByteArray& nonce, bool encrypt)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    check(context != nullptr, "EVP_CIPHER_CTX_new");
    check(EVP_CipherInit_ex2(context.get(), EVP_aes_256_gcm(), bytes(key), bytes(nonce), encrypt ? 1 : 0, nullptr) == 1,
          "EVP_CipherInit_ex2");
    return context;
}

}  // namespace

QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info, int length)
{
    if (length <= 0 || length > 255 * 32)
        throw CryptoError("HKDF-SHA256 output length out of range");
    const std::unique_ptr<EVP_KDF, KdfDeleter> kdf(EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr));
    check(kdf != nullptr, "EVP_KDF_fetch(HKDF)");
    const std::unique_ptr<EVP_KDF_CTX, KdfContextDeleter> context(EVP_KDF_CTX_new(kdf.get()));
    check(context != nullptr, "EVP_KDF_CTX_new");

    // OpenSSL reads the parameters without changing them; its signature is not const.
    QByteArray key = inputKey;
    QByteArray saltCopy = salt;
    QByteArray infoCopy = info;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, key.data(), size_t(key.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(), size_t(saltCopy.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, infoCopy.data(), size_t(infoCopy.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray output(length, '\0');
    const bool derived = EVP_KDF_derive(context.get(), bytes(output), size_t(length), params) == 1;
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    check(derived, "EVP_KDF_derive(HKDF)");
    return output;
}

QByteArray aes256GcmSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& plaintext)
{
    requireKeyAndNonce(key, nonce);
    const CipherContext context = gcmContext(key, nonce, true);
    QByteArray sealed(plaintext.size() + kAesGcmTagSize, '\0');
    int written = 0;
    if (!plaintext.isEmpty())
        check(EVP_EncryptUpdate(context.get(), bytes(sealed), &written, bytes(plaintext), int(plaintext.size())) == 1,
              "EVP_EncryptUpdate");
    int finalWritten = 0;
    check(EVP_EncryptFinal_ex(context.get(), bytes(sealed) + written, &finalWritten) == 1, "EVP_EncryptFinal_ex");
    check(written + finalWritten == plaintext.size(), "AES-256-GCM output length");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagSize, bytes(sealed) + plaintext.size())
              == 1,
          "EVP_CTRL_GCM_GET_TAG");
    return sealed;
}

QByteArray aes256GcmOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& sealed)
{
    requireKeyAndNonce(key, nonce);
    if (sealed.size() < kAesGcmTagSize)
        throw CryptoError("AES-256-GCM input shorter than its tag");
    const int length = int(sealed.size()) - kAesGcmTagSize;
    QByteArray tag = sealed.right(kAesGcmTagSize);
    const CipherContext context = gcmContext(key, nonce, false);
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kAesGcmTagSize, tag.data()) == 1,
          "EVP_CTRL_GCM_SET_TAG");
    QByteArray plaintext(length, '\0');
    int written = 0;
    if (length > 0)
        check(EVP_DecryptUpdate(context.get(), bytes(plaintext), &written, bytes(sealed), length) == 1,
              "EVP_DecryptUpdate");
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + written, &finalWritten) != 1) {
        OPENSSL_cleanse(plaintext.data(), size_t(plaintext.size()));
        throw AuthenticationError("vault entry failed authentication");
    }
    check(written + finalWritten == length, "AES-256-GCM output length");
    return plaintext;
}

QByteArray randomBytes(int count)
{
    if (count < 0)
        throw CryptoError("negative random byte count");
    QByteArray output(count, '\0');
    if (count > 0)
        check(RAND_bytes(bytes(output), count) == 1, "RAND_bytes");
    return output;
}

}  // namespace korvel::crypto
