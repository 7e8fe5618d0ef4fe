#include "platform/secret_clipboard.h"

#include "api/shared_providers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace korvel {

SecretClipboard::SecretClipboard(std::shared_ptr<Clock> clock, QClipboard& clipboard)
    : m_clock(std::move(clock)), m_clipboard(clipboard)
{
}

void SecretClipboard::copy(const QString& secret)
{
    auto* data = new QMimeData;
    data->setText(secret);
    data->setData(kHintFormat, kHintValue);
    m_clipboard.setMimeData(data);
    m_clearing = m_clock->singleShot(kSecretClipboardLifetime, [this, secret] { withdraw(secret); });
}

void SecretClipboard::withdraw(const QString& secret)
{
    // Only the copy this made: the same text copied since by the user carries no hint.
    const QMimeData* data = m_clipboard.mimeData();
    if (data && data->data(kHintFormat) == kHintValue && data->text() == secret)
        m_clipboard.clear();
}

const Provider<std::shared_ptr<SecretClipboard>> secretClipboardProvider{
    QStringLiteral("secretClipboardProvider"),
    [](Ref ref) { return std::make_shared<SecretClipboard>(ref.read(clockProvider), *QGuiApplication::clipboard()); }};

}  // namespace korvel
