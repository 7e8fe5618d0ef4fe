#include "platform/secret_clipboard.h"

#include "api/shared_providers.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

namespace korvel {

SecretClipboard::SecretClipboard(std::shared_ptr<Clock> clock, QClipboard& clipboard)
    : m_clock(std::move(clock)), m_clipboard(clipboard)
{
    if (auto* app = QCoreApplication::instance()) {
        m_quitting = QObject::connect(app, &QCoreApplication::aboutToQuit, [this] {
            if (m_latest)
                withdraw(*m_latest);
        });
    }
}

SecretClipboard::~SecretClipboard()
{
    QObject::disconnect(m_quitting);
}

void SecretClipboard::copy(const QString& secret)
{
    auto* data = new QMimeData;
    data->setText(secret);
    data->setData(kHintFormat, kHintValue);
    m_clipboard.setMimeData(data);
    m_latest = secret;
    m_clearing = m_clock->singleShot(kSecretClipboardLifetime, [this, secret] { withdraw(secret); });
}

void SecretClipboard::withdraw(const QString& secret)
{
    // Only the copy this made: the same text copied since by the user carries no hint.
    const QMimeData* data = m_clipboard.mimeData();
    if (data && data->data(kHintFormat) == kHintValue && data->text() == secret)
        m_clipboard.clear();
}

CopiedSecret::CopiedSecret(std::shared_ptr<SecretClipboard> clipboard) : m_clipboard(std::move(clipboard)) {}

CopiedSecret::~CopiedSecret()
{
    if (m_secret)
        m_clipboard->withdraw(*m_secret);
}

void CopiedSecret::copy(const QString& secret)
{
    m_clipboard->copy(secret);
    m_secret = secret;
}

const Provider<std::shared_ptr<SecretClipboard>> secretClipboardProvider{
    QStringLiteral("secretClipboardProvider"),
    [](Ref ref) { return std::make_shared<SecretClipboard>(ref.read(clockProvider), *QGuiApplication::clipboard()); }};

}  // namespace korvel
