#include "features/vault/data/vault_crypto.h"
#include "platform/openssl_crypto.h"

#include <QProcess>
#include <QStandardPaths>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvel {
namespace {

const QByteArray kSalt = QByteArrayLiteral("s4ltS4lt");
const QString kVaultUser = QStringLiteral("7f3c2a10-user");

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// --- Known answers through the production wrapper ------------------------------------------------

TEST(OpenSslCryptoTest, HkdfSha256MatchesTheRfc5869Vector)
{
    const QByteArray okm =
        crypto::hkdfSha256(QByteArray(22, '\x0b'), hex("000102030405060708090a0b0c"), hex("f0f1f2f3f4f5f6f7f8f9"), 42);
    EXPECT_EQ(okm.toHex(),
              QByteArray("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
}

struct GcmVector {
    const char* name;
    const char* key;
    const char* nonce;
    const char* plaintext;
    const char* sealed;  // encrypted bytes then tag
};

// McGrew and Viega's GCM test cases 13 to 15 (AES-256, no additional data).
const GcmVector kGcmVectors[] = {
    {"empty", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "",
     "530f8afbc74536b9a963b4f1c4cb738b"},
    {"one zero block", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
     "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
    {"four blocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657"
     "ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0a"
     "bcc9f662898015adb094dac5d93471bdec1a502270e3cc6c"},
};

TEST(OpenSslCryptoTest, AesGcmSealsAndOpensTheKnownVectors)
{
    for (const GcmVector& v : kGcmVectors) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(crypto::aes256GcmSeal(hex(v.key), hex(v.nonce), hex(v.plaintext)).toHex(), QByteArray(v.sealed));
        EXPECT_EQ(crypto::aes256GcmOpen(hex(v.key), hex(v.nonce), hex(v.sealed)).toHex(), QByteArray(v.plaintext));
    }
}

TEST(OpenSslCryptoTest, AesGcmRefusesWrongSizesAndAChangedTag)
{
    const GcmVector& v = kGcmVectors[1];
    EXPECT_THROW(static_cast<void>(crypto::aes256GcmSeal(hex(v.key).left(16), hex(v.nonce), {})), crypto::CryptoError);
    EXPECT_THROW(
        static_cast<void>(crypto::aes256GcmOpen(hex(v.key), hex("00000000000000000000000000000000"), hex(v.sealed))),
        crypto::CryptoError);
    QByteArray changed = hex(v.sealed);
    changed[changed.size() - 1] = char(changed.back() ^ 1);
    EXPECT_THROW(static_cast<void>(crypto::aes256GcmOpen(hex(v.key), hex(v.nonce), changed)),
                 crypto::AuthenticationError);
}

TEST(OpenSslCryptoTest, RandomBytesAreFreshEachCall)
{
    EXPECT_EQ(crypto::randomBytes(12).size(), 12);
    EXPECT_NE(crypto::randomBytes(16), crypto::randomBytes(16));
}

// --- Sealing and opening -------------------------------------------------------------------------

Json loginItem(const char* site, const char* password)
{
    Json entry = Json::object();
    entry["site"] = site;
    entry["username"] = "me@example.com";
    entry["password"] = password;
    entry["strength"] = "strong";
    return entry;
}

TEST(VaultCryptoTest, RoundTripKeepsMembersOrderAndNonAsciiTexts)
{
    const VaultCrypto vault(kSalt);
    const Json entry = loginItem("京东商城", "p\xc3\xa4ss \xf0\x9f\x94\x91 ");
    const SealedEntry sealed = vault.encryptEntry(kVaultUser, entry);
    const qsizetype plainBytes = qsizetype(entry.dump().size());
    EXPECT_EQ(QByteArray::fromBase64(sealed.ciphertext.toLatin1()).size(), plainBytes + 16);
    EXPECT_EQ(sealed.ciphertext.size(), 4 * ((plainBytes + 16 + 2) / 3));
    EXPECT_EQ(sealed.iv.size(), 16);
    const Json opened = vault.decryptEntry(kVaultUser, sealed.ciphertext, sealed.iv);
    EXPECT_EQ(opened.dump(), entry.dump());
}

TEST(VaultCryptoTest, SealingTwiceDrawsTwoNoncesAndBothOpen)
{
    const VaultCrypto vault(kSalt);
    const Json entry = loginItem("a.example", "x");
    const SealedEntry first = vault.encryptEntry(kVaultUser, entry);
    const SealedEntry second = vault.encryptEntry(kVaultUser, entry);
    EXPECT_NE(first.iv, second.iv);
    EXPECT_NE(first.ciphertext, second.ciphertext);
    EXPECT_EQ(vault.decryptEntry(kVaultUser, first.ciphertext, first.iv), entry);
    EXPECT_EQ(vault.decryptEntry(kVaultUser, second.ciphertext, second.iv), entry);
}

TEST(VaultCryptoTest, TheEmptyObjectSealsToTwentyFourCharacters)
{
    const VaultCrypto vault(kSalt);
    const SealedEntry sealed = vault.encryptEntry(kVaultUser, Json::object());
    EXPECT_EQ(sealed.ciphertext.size(), 24);
    EXPECT_EQ(sealed.iv.size(), 16);
    EXPECT_EQ(vault.decryptEntry(kVaultUser, sealed.ciphertext, sealed.iv), Json::object());
}

TEST(VaultCryptoTest, RefusesToSealWhatIsNotAnEncodableObject)
{
    const VaultCrypto vault(kSalt);
    EXPECT_THROW(static_cast<void>(vault.encryptEntry(kVaultUser, Json::array())), VaultCryptoError);
    Json broken = Json::object();
    broken["site"] = std::string("\xff\xfe");
    EXPECT_THROW(static_cast<void>(vault.encryptEntry(kVaultUser, broken)), VaultCryptoError);
}

TEST(VaultCryptoTest, RefusesASaltThatIsNotEightBytes)
{
    EXPECT_THROW(VaultCrypto(QByteArrayLiteral("short")), std::invalid_argument);
    EXPECT_EQ(VaultCrypto::deploymentSalt().size(), 8);
}

QString flipByte(const QString& base64, qsizetype index)
{
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    if (index < 0)
        index += bytes.size();
    bytes[index] = char(bytes[index] ^ 0x01);
    return QString::fromLatin1(bytes.toBase64());
}

QString base64Text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

struct TamperCase {
    const char* name;
    std::function<void(QString& user, QString& ciphertext, QString& iv, QByteArray& salt)> change;
};

const TamperCase kTamperCases[] = {
    {"first encrypted byte", [](QString&, QString& c, QString&, QByteArray&) { c = flipByte(c, 0); }},
    {"last encrypted byte", [](QString&, QString& c, QString&, QByteArray&) { c = flipByte(c, -17); }},
    {"tag", [](QString&, QString& c, QString&, QByteArray&) { c = flipByte(c, -1); }},
    {"nonce", [](QString&, QString&, QString& iv, QByteArray&) { iv = flipByte(iv, 5); }},
    {"another user", [](QString& u, QString&, QString&, QByteArray&) { u = QStringLiteral("7f3c2a10-usex"); }},
    {"same user in other case", [](QString& u, QString&, QString&, QByteArray&) { u = u.toUpper(); }},
    {"another salt", [](QString&, QString&, QString&, QByteArray& s) { s = QByteArrayLiteral("s4ltS4lu"); }},
    {"ciphertext not base64",
     [](QString&, QString& c, QString&, QByteArray&) { c.replace(0, 1, QStringLiteral("*")); }},
    {"ciphertext without its padding", [](QString&, QString& c, QString&, QByteArray&) { c.remove(QLatin1Char('=')); }},
    {"iv not base64", [](QString&, QString&, QString& iv, QByteArray&) { iv = QStringLiteral("not base64 at all"); }},
    {"iv url-safe alphabet",
     [](QString&, QString&, QString& iv, QByteArray&) { iv = QStringLiteral("____------______"); }},
    {"nonce of 16 bytes",
     [](QString&, QString&, QString& iv, QByteArray&) { iv = base64Text(QByteArray(16, '\x01')); }},
    {"nonce of 8 bytes", [](QString&, QString&, QString& iv, QByteArray&) { iv = base64Text(QByteArray(8, '\x01')); }},
    {"empty iv", [](QString&, QString&, QString& iv, QByteArray&) { iv.clear(); }},
    {"ciphertext of 15 bytes",
     [](QString&, QString& c, QString&, QByteArray&) { c = base64Text(QByteArray(15, '\x02')); }},
    {"empty ciphertext", [](QString&, QString& c, QString&, QByteArray&) { c.clear(); }},
    {"tag alone",
     [](QString&, QString& c, QString&, QByteArray&) {
         c = base64Text(QByteArray::fromBase64(c.toLatin1()).right(16));
     }},
    {"cut short",
     [](QString&, QString& c, QString&, QByteArray&) {
         c = base64Text(QByteArray::fromBase64(c.toLatin1()).left(20));
     }},
};

TEST(VaultCryptoTest, EveryTamperingFailsToOpen)
{
    const Json entry = loginItem("bank.example", "hunter22");
    const SealedEntry sealed = VaultCrypto(kSalt).encryptEntry(kVaultUser, entry);
    ASSERT_TRUE(sealed.ciphertext.endsWith(QLatin1Char('=')));
    for (const TamperCase& tamper : kTamperCases) {
        SCOPED_TRACE(tamper.name);
        QString user = kVaultUser;
        QString ciphertext = sealed.ciphertext;
        QString iv = sealed.iv;
        QByteArray salt = kSalt;
        tamper.change(user, ciphertext, iv, salt);
        EXPECT_THROW(static_cast<void>(VaultCrypto(salt).decryptEntry(user, ciphertext, iv)), VaultCryptoError);
    }
}

// --- A second, independent implementation --------------------------------------------------------

// The key from the openssl command-line tool's HKDF, and AES-256-GCM written directly against
// OpenSSL's EVP interface: nothing of the production wrapper is used.
class IndependentVault {
public:
    static QByteArray deriveKey(const QString& userId, const QByteArray& salt)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("kdf"), QStringLiteral("-keylen"), QStringLiteral("32"),
                       QStringLiteral("-kdfopt"), QStringLiteral("digest:SHA256"), QStringLiteral("-kdfopt"),
                       QStringLiteral("hexkey:") + QString::fromLatin1(userId.toUtf8().toHex()),
                       QStringLiteral("-kdfopt"), QStringLiteral("hexsalt:") + QString::fromLatin1(salt.toHex()),
                       QStringLiteral("-kdfopt"),
                       QStringLiteral("hexinfo:") + QString::fromLatin1(QByteArrayLiteral("vault").toHex()),
                       QStringLiteral("HKDF")});
        if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
            return {};
        return QByteArray::fromHex(openssl.readAllStandardOutput().trimmed().replace(':', ""));
    }

    static SealedEntry seal(const QByteArray& key, const QByteArray& plaintext)
    {
        const QByteArray nonce = QByteArray::fromHex("00112233445566778899aabb");
        QByteArray out(plaintext.size(), '\0');
        QByteArray tag(16, '\0');
        const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
        int n = 0;
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(key), u(nonce));
        EVP_EncryptUpdate(ctx.get(), u(out), &n, u(plaintext), int(plaintext.size()));
        EVP_EncryptFinal_ex(ctx.get(), u(out) + n, &n);
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag.data());
        return SealedEntry{QString::fromLatin1((out + tag).toBase64()), QString::fromLatin1(nonce.toBase64())};
    }

    static std::optional<QByteArray> open(const QByteArray& key, const SealedEntry& sealed)
    {
        const QByteArray bytes = QByteArray::fromBase64(sealed.ciphertext.toLatin1());
        const QByteArray nonce = QByteArray::fromBase64(sealed.iv.toLatin1());
        QByteArray tag = bytes.right(16);
        const QByteArray body = bytes.left(bytes.size() - 16);
        QByteArray out(body.size(), '\0');
        const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
        int n = 0;
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u(key), u(nonce));
        EVP_DecryptUpdate(ctx.get(), u(out), &n, u(body), int(body.size()));
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data());
        if (EVP_DecryptFinal_ex(ctx.get(), u(out) + n, &n) != 1)
            return std::nullopt;
        return out;
    }

private:
    static unsigned char* u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
    static const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
};

class VaultInteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            GTEST_SKIP() << "the openssl command-line tool is not installed";
        key = IndependentVault::deriveKey(user, kSalt);
        ASSERT_EQ(key.size(), 32);
    }

    const QString user = QStringLiteral("用户-42");
    QByteArray key;
};

TEST_F(VaultInteropTest, AnEntrySealedElsewhereOpensHere)
{
    const QByteArray json =
        R"({"site":"mail.example","username":"ä@example.com","password":"🔑 x","strength":"medium"})";
    const SealedEntry sealed = IndependentVault::seal(key, json);
    const Json opened = VaultCrypto(kSalt).decryptEntry(user, sealed.ciphertext, sealed.iv);
    EXPECT_EQ(QByteArray::fromStdString(opened.dump()), json);
}

TEST_F(VaultInteropTest, AnEntrySealedHereOpensElsewhere)
{
    const Json entry = loginItem("shop.example", "Zz9!#abcdefghijk");
    const SealedEntry sealed = VaultCrypto(kSalt).encryptEntry(user, entry);
    const std::optional<QByteArray> opened = IndependentVault::open(key, sealed);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, QByteArray::fromStdString(entry.dump()));
}

}  // namespace
}  // namespace korvel
