#include "api/shared_providers.h"
#include "features/vault/data/vault_passwords.h"
#include "platform/secret_clipboard.h"

#include "kit/fake_clock.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

#include <gtest/gtest.h>

namespace korvel {
namespace {

class SecretClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { clipboard.clear(); }
    void TearDown() override { clipboard.clear(); }

    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    QClipboard& clipboard = *QGuiApplication::clipboard();
    ProviderContainer container{{clockProvider.overrideWithValue(clock)}};
    std::shared_ptr<SecretClipboard> secrets = container.read(secretClipboardProvider);
};

TEST_F(SecretClipboardTest, ASecretLeavesTheClipboardAfterItsLifetime)
{
    secrets->copy(QStringLiteral("hunter22"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("hunter22"));
    clock->advance(kSecretClipboardLifetime - std::chrono::milliseconds(1));
    EXPECT_EQ(clipboard.text(), QStringLiteral("hunter22"));
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(clipboard.text().isEmpty());
}

TEST_F(SecretClipboardTest, EverySecretCarriesThePasswordManagersHint)
{
    for (const QString& secret : {QStringLiteral("hunter22"), QStringLiteral("agent-token-0123")}) {
        secrets->copy(secret);
        const QMimeData* data = clipboard.mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), secret);
        EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    }
}

TEST_F(SecretClipboardTest, WithdrawingTakesOnlyThatSecretOffAtOnce)
{
    secrets->copy(QStringLiteral("hunter22"));
    secrets->withdraw(QStringLiteral("another"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("hunter22"));
    secrets->withdraw(QStringLiteral("hunter22"));
    EXPECT_TRUE(clipboard.text().isEmpty());

    secrets->copy(QStringLiteral("hunter22"));
    clipboard.setText(QStringLiteral("hunter22"));
    secrets->withdraw(QStringLiteral("hunter22"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("hunter22")) << "the user's own copy of the same text stays";
}

TEST_F(SecretClipboardTest, WhatTheUserCopiedSinceStays)
{
    secrets->copy(QStringLiteral("hunter22"));
    clipboard.setText(QStringLiteral("a grocery list"));
    clock->advance(kSecretClipboardLifetime);
    EXPECT_EQ(clipboard.text(), QStringLiteral("a grocery list"));
}

TEST_F(SecretClipboardTest, ANewerSecretGetsItsOwnFullLifetime)
{
    secrets->copy(QStringLiteral("first"));
    clock->advance(std::chrono::seconds(20));
    secrets->copy(QStringLiteral("second"));
    clock->advance(std::chrono::seconds(20));
    EXPECT_EQ(clipboard.text(), QStringLiteral("second"));
    clock->advance(std::chrono::seconds(10));
    EXPECT_TRUE(clipboard.text().isEmpty());
}

// What the user copied after the secret: nothing, or a text of their own that must stay.
const QString kCopiedSince[] = {QString(), QStringLiteral("a grocery list")};

TEST_F(SecretClipboardTest, AScreensCopyLeavesWhenTheScreenCloses)
{
    for (const QString& since : kCopiedSince) {
        {
            CopiedSecret screen(secrets);
            screen.copy(QStringLiteral("hunter22"));
            if (!since.isEmpty())
                clipboard.setText(since);
        }
        EXPECT_EQ(clipboard.text(), since);
    }
}

TEST_F(SecretClipboardTest, ACopyLeavesWhenTheApplicationQuits)
{
    for (const QString& since : kCopiedSince) {
        secrets->copy(QStringLiteral("first"));
        secrets->copy(QStringLiteral("second"));
        if (!since.isEmpty())
            clipboard.setText(since);
        ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        EXPECT_EQ(clipboard.text(), since);
    }
}

TEST(VaultPasswordsTest, GeneratedPasswordsAreSixteenFreshCharactersOfTheAlphabet)
{
    const QString alphabet = QString::fromLatin1(kGeneratedPasswordAlphabet);
    QSet<QString> seen;
    QSet<QChar> used;
    for (int i = 0; i < 200; ++i) {
        const QString password = generatePassword();
        ASSERT_EQ(password.size(), 16);
        for (const QChar c : password) {
            ASSERT_TRUE(alphabet.contains(c)) << password.toStdString();
            used.insert(c);
        }
        seen.insert(password);
    }
    EXPECT_EQ(seen.size(), 200);
    // 3200 draws leave a character of the 64 unused with a chance below 1e-20.
    EXPECT_EQ(used.size(), 64);
}

TEST(VaultPasswordsTest, StrengthTurnsStrongAtTwelveUtf16Units)
{
    const std::pair<QString, const char*> cases[] = {
        {QString(), "medium"},
        {QStringLiteral("12345678901"), "medium"},
        {QStringLiteral("123456789012"), "strong"},
        {QStringLiteral("  spaced  11"), "strong"},
        // Five emoji are ten UTF-16 units; six are twelve.
        {QString::fromUtf8("\xf0\x9f\x94\x91\xf0\x9f\x94\x91\xf0\x9f\x94\x91\xf0\x9f\x94\x91\xf0\x9f\x94\x91"),
         "medium"},
        {QString::fromUtf8(
             "\xf0\x9f\x94\x91\xf0\x9f\x94\x91\xf0\x9f\x94\x91\xf0\x9f\x94\x91\xf0\x9f\x94\x91\xf0\x9f\x94\x91"),
         "strong"},
    };
    for (const auto& [password, strength] : cases) {
        SCOPED_TRACE(password.toStdString());
        EXPECT_EQ(passwordStrength(password), QLatin1String(strength));
    }
}

}  // namespace
}  // namespace korvel
