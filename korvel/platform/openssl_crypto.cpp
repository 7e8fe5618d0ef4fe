#include "platform/openssl_crypto.h"

#include <QLibrary>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/opensslv.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>
#include <string>

namespace korvel::crypto {

namespace {

// The library's functions this file calls, listed once. The library is loaded on the first call
// rather than with the program: binding its addresses costs every start a few milliseconds, and
// nothing the first screen shows encrypts.
#define KORVEL_LIBCRYPTO_FUNCTIONS(X)                                                                                  \
    X(EVP_KDF_fetch)                                                                                                   \
    X(EVP_KDF_free)                                                                                                    \
    X(EVP_KDF_CTX_new)                                                                                                 \
    X(EVP_KDF_CTX_free)                                                                                                \
    X(EVP_KDF_derive)                                                                                                  \
    X(OSSL_PARAM_construct_utf8_string)                                                                                \
    X(OSSL_PARAM_construct_octet_string)                                                                               \
    X(OSSL_PARAM_construct_end)                                                                                        \
    X(OPENSSL_cleanse)                                                                                                 \
    X(EVP_CIPHER_CTX_new)                                                                                              \
    X(EVP_CIPHER_CTX_free)                                                                                             \
    X(EVP_CIPHER_CTX_ctrl)                                                                                             \
    X(EVP_CipherInit_ex2)                                                                                              \
    X(EVP_aes_256_gcm)                                                                                                 \
    X(EVP_EncryptUpdate)                                                                                               \
    X(EVP_EncryptFinal_ex)                                                                                             \
    X(EVP_DecryptUpdate)                                                                                               \
    X(EVP_DecryptFinal_ex)                                                                                             \
    X(RAND_bytes)

struct LibCrypto {
#define KORVEL_LIBCRYPTO_MEMBER(name) decltype(&::name) name;
    KORVEL_LIBCRYPTO_FUNCTIONS(KORVEL_LIBCRYPTO_MEMBER)
#undef KORVEL_LIBCRYPTO_MEMBER
};

// The loaded library, or none with why it could not be loaded.
struct Loaded {
    std::optional<LibCrypto> functions;
    std::string failure;
};

Loaded load()
{
    // The major version names the library the headers describe (libcrypto.so.3).
    QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    if (!library.load())
        return {std::nullopt, "OpenSSL's library could not be loaded: " + library.errorString().toStdString()};
    std::string missing;
    const auto resolve = [&]<typename Function>(Function& into, const char* name) {
        into = reinterpret_cast<Function>(library.resolve(name));
        if (!into)
            missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    LibCrypto functions{};
#define KORVEL_LIBCRYPTO_RESOLVE(name) resolve(functions.name, #name);
    KORVEL_LIBCRYPTO_FUNCTIONS(KORVEL_LIBCRYPTO_RESOLVE)
#undef KORVEL_LIBCRYPTO_RESOLVE
    if (!missing.empty())
        return {std::nullopt, "OpenSSL's library lacks " + missing};
    // Stays loaded for the rest of the run: the functions above point into it.
    return {functions, {}};
}

#undef KORVEL_LIBCRYPTO_FUNCTIONS

const LibCrypto& libCrypto()
{
    static const Loaded loaded = load();
    if (!loaded.functions)
        throw CryptoError(loaded.failure);
    return *loaded.functions;
}

struct KdfDeleter {
    void operator()(EVP_KDF* kdf) const { libCrypto().EVP_KDF_free(kdf); }
};
struct KdfContextDeleter {
    void operator()(EVP_KDF_CTX* context) const { libCrypto().EVP_KDF_CTX_free(context); }
};
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { libCrypto().EVP_CIPHER_CTX_free(context); }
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
    const LibCrypto& ssl = libCrypto();
    CipherContext context(ssl.EVP_CIPHER_CTX_new());
    check(context != nullptr, "EVP_CIPHER_CTX_new");
    check(
        ssl.EVP_CipherInit_ex2(context.get(), ssl.EVP_aes_256_gcm(), bytes(key), bytes(nonce), encrypt ? 1 : 0, nullptr)
            == 1,
        "EVP_CipherInit_ex2");
    return context;
}

}  // namespace

QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info, int length)
{
    const LibCrypto& ssl = libCrypto();
    if (length <= 0 || length > 255 * 32)
        throw CryptoError("HKDF-SHA256 output length out of range");
    const std::unique_ptr<EVP_KDF, KdfDeleter> kdf(ssl.EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr));
    check(kdf != nullptr, "EVP_KDF_fetch(HKDF)");
    const std::unique_ptr<EVP_KDF_CTX, KdfContextDeleter> context(ssl.EVP_KDF_CTX_new(kdf.get()));
    check(context != nullptr, "EVP_KDF_CTX_new");

    // OpenSSL reads the parameters without changing them; its signature is not const.
    QByteArray key = inputKey;
    QByteArray saltCopy = salt;
    QByteArray infoCopy = info;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        ssl.OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        ssl.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, key.data(), size_t(key.size())),
        ssl.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(), size_t(saltCopy.size())),
        ssl.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, infoCopy.data(), size_t(infoCopy.size())),
        ssl.OSSL_PARAM_construct_end(),
    };
    QByteArray output(length, '\0');
    const bool derived = ssl.EVP_KDF_derive(context.get(), bytes(output), size_t(length), params) == 1;
    ssl.OPENSSL_cleanse(key.data(), size_t(key.size()));
    check(derived, "EVP_KDF_derive(HKDF)");
    return output;
}

QByteArray aes256GcmSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& plaintext)
{
    const LibCrypto& ssl = libCrypto();
    requireKeyAndNonce(key, nonce);
    const CipherContext context = gcmContext(key, nonce, true);
    QByteArray sealed(plaintext.size() + kAesGcmTagSize, '\0');
    int written = 0;
    if (!plaintext.isEmpty())
        check(ssl.EVP_EncryptUpdate(context.get(), bytes(sealed), &written, bytes(plaintext), int(plaintext.size()))
                  == 1,
              "EVP_EncryptUpdate");
    int finalWritten = 0;
    check(ssl.EVP_EncryptFinal_ex(context.get(), bytes(sealed) + written, &finalWritten) == 1, "EVP_EncryptFinal_ex");
    check(written + finalWritten == plaintext.size(), "AES-256-GCM output length");
    check(ssl.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagSize, bytes(sealed) + plaintext.size())
              == 1,
          "EVP_CTRL_GCM_GET_TAG");
    return sealed;
}

QByteArray aes256GcmOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& sealed)
{
    const LibCrypto& ssl = libCrypto();
    requireKeyAndNonce(key, nonce);
    if (sealed.size() < kAesGcmTagSize)
        throw CryptoError("AES-256-GCM input shorter than its tag");
    const int length = int(sealed.size()) - kAesGcmTagSize;
    QByteArray tag = sealed.right(kAesGcmTagSize);
    const CipherContext context = gcmContext(key, nonce, false);
    check(ssl.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kAesGcmTagSize, tag.data()) == 1,
          "EVP_CTRL_GCM_SET_TAG");
    QByteArray plaintext(length, '\0');
    int written = 0;
    if (length > 0)
        check(ssl.EVP_DecryptUpdate(context.get(), bytes(plaintext), &written, bytes(sealed), length) == 1,
              "EVP_DecryptUpdate");
    int finalWritten = 0;
    if (ssl.EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + written, &finalWritten) != 1) {
        ssl.OPENSSL_cleanse(plaintext.data(), size_t(plaintext.size()));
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
        check(libCrypto().RAND_bytes(bytes(output), count) == 1, "RAND_bytes");
    return output;
}

}  // namespace korvel::crypto
