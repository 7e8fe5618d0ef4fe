#pragma once

#include "http_client.h"
#include "models/vault_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <vector>

namespace korvel {

// Stores and lists the user's vault items. Items are encrypted on the device; this client only
// carries the two base64 texts. Envelope errors; every call is bounded by 30 seconds.
class VaultClient final {
public:
    VaultClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] QCoro::Task<std::vector<VaultItem>> list(QString token) const;
    // Every item is created with the kind "login".
    [[nodiscard]] QCoro::Task<VaultItem> create(QString token, QString ciphertext, QString iv) const;
    QCoro::Task<> deleteItem(QString token, qint64 id) const;

private:
    ServiceRequester m_api;
};

}  // namespace korvel
