#pragma once

#include "state/provider_container.h"
#include "util/clock.h"

#include <QString>

#include <memory>

class QClipboard;

namespace korvel {

// How long a copied secret stays on the clipboard.
inline constexpr Duration kSecretClipboardLifetime = std::chrono::seconds(30);

// Puts a secret (a password, an agent's token) on the clipboard and takes it off again after
// kSecretClipboardLifetime, unless something else has been copied since. One copy at a time: a
// newer secret replaces the older one's timer.
class SecretClipboard final {
public:
    SecretClipboard(std::shared_ptr<Clock> clock, QClipboard& clipboard);

    void copy(const QString& secret);

private:
    std::shared_ptr<Clock> m_clock;
    QClipboard& m_clipboard;
    std::unique_ptr<TimerHandle> m_clearing;
};

// The application's one secret clipboard, on the clock of clockProvider, kept for the whole run
// so a secret is cleared even after the screen that copied it has closed.
extern const Provider<std::shared_ptr<SecretClipboard>> secretClipboardProvider;

}  // namespace korvel
