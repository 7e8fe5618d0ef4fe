#pragma once

#include "platform/method_channel.h"
#include "platform/secure_store.h"

#include <QHash>

namespace korvel::testing {

// A keychain in memory. `failWith` makes every following operation fail as a broken keychain would.
class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString& key) override
    {
        throwIfFailing();
        const auto it = m_entries.constFind(key);
        co_return it == m_entries.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    QCoro::Task<> write(const QString& key, const QString& value) override
    {
        throwIfFailing();
        m_entries.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(const QString& key) override
    {
        throwIfFailing();
        m_entries.remove(key);
        co_return;
    }

    void failWith(QString code) { m_failure = std::move(code); }
    [[nodiscard]] const QHash<QString, QString>& entries() const { return m_entries; }

private:
    void throwIfFailing() const
    {
        if (!m_failure.isEmpty())
            throw PlatformException(m_failure, QStringLiteral("keychain unavailable"));
    }

    QHash<QString, QString> m_entries;
    QString m_failure;
};

}  // namespace korvel::testing
