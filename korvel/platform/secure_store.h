#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvel {

// The secure key store (the system keychain). Every operation throws PlatformException when the
// keychain fails; a key that is not there reads as nothing.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
    virtual QCoro::Task<> write(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<> remove(const QString& key) = 0;
};

}  // namespace korvel
