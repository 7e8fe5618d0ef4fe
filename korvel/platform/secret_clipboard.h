#pragma once

#include "state/provider_container.h"
#include "util/clock.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QClipboard;

namespace korvel {

// How long a copied secret stays on the clipboard.
inline constexpr Duration kSecretClipboardLifetime = std::chrono::seconds(30);

// Puts a secret (a password, an agent's token, a proxy link) on the clipboard and takes it off
// again after kSecretClipboardLifetime, unless something else has been copied since, and at the
// latest when the application quits (a clipboard manager would otherwise take it over). One copy
// at a time: a newer secret replaces the older one's timer. Every copy carries the password
// managers' hint, so clipboard history tools do not keep it after it is taken off.
class SecretClipboard final {
public:
    // The MIME entry, and its value, by which clipboard managers recognise a secret.
    static inline const QString kHintFormat = QStringLiteral("x-kde-passwordManagerHint");
    static inline const QByteArray kHintValue = QByteArrayLiteral("secret");

    SecretClipboard(std::shared_ptr<Clock> clock, QClipboard& clipboard);
    ~SecretClipboard();
    SecretClipboard(const SecretClipboard&) = delete;
    SecretClipboard& operator=(const SecretClipboard&) = delete;

    void copy(const QString& secret);
    // Takes `secret` off at once when it is still on the clipboard: the screen that copied it has
    // closed.
    void withdraw(const QString& secret);

private:
    std::shared_ptr<Clock> m_clock;
    QClipboard& m_clipboard;
    std::unique_ptr<TimerHandle> m_clearing;
    // The secret copied last; the one that can still be on the clipboard.
    std::optional<QString> m_latest;
    QMetaObject::Connection m_quitting;
};

// The secret one screen put on the clipboard last, taken off again when the screen closes (that
// is, when this is destroyed) if it is still there.
class CopiedSecret final {
public:
    explicit CopiedSecret(std::shared_ptr<SecretClipboard> clipboard);
    ~CopiedSecret();
    CopiedSecret(const CopiedSecret&) = delete;
    CopiedSecret& operator=(const CopiedSecret&) = delete;

    void copy(const QString& secret);

private:
    std::shared_ptr<SecretClipboard> m_clipboard;
    std::optional<QString> m_secret;
};

// The application's one secret clipboard, on the clock of clockProvider, kept for the whole run
// so a secret is cleared even after the screen that copied it has closed.
extern const Provider<std::shared_ptr<SecretClipboard>> secretClipboardProvider;

}  // namespace korvel
