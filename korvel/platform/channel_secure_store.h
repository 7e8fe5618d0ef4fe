#pragma once

#include "platform/method_channel.h"
#include "platform/secure_store.h"

namespace korvel {

// The secure store over the native side's channel (the system keychain).
class ChannelSecureStore final : public SecureStore {
public:
    explicit ChannelSecureStore(engine::ChannelMessenger& messenger);

    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<> write(const QString& key, const QString& value) override;
    QCoro::Task<> remove(const QString& key) override;

private:
    MethodChannel m_channel;
};

}  // namespace korvel
