#include "platform/secret_clipboard.h"

#include "api/shared_providers.h"

#include <QClipboard>
#include <QGuiApplication>

namespace korvel {

SecretClipboard::SecretClipboard(std::shared_ptr<Clock> clock, QClipboard& clipboard)
    : m_clock(std::move(clock)), m_clipboard(clipboard)
{
}

void SecretClipboard::copy(const QString& secret)
{
    m_clipboard.setText(secret);
    m_clearing = m_clock->singleShot(kSecretClipboardLifetime, [this, secret] {
        if (m_clipboard.text() == secret)
            m_clipboard.clear();
    });
}

const Provider<std::shared_ptr<SecretClipboard>> secretClipboardProvider{
    QStringLiteral("secretClipboardProvider"),
    [](Ref ref) { return std::make_shared<SecretClipboard>(ref.read(clockProvider), *QGuiApplication::clipboard()); }};

}  // namespace korvel
