#pragma once

#include "errors.h"
#include "http_client.h"
#include "models/vpn_models.h"
#include "util/clock.h"
#include "util/json.h"
#include "util/lifespan.h"
#include "vpn_client.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel {

// The failure of the account VPN data layer: a transport failure of its own calls, or a read
// while signed out. Messages longer than 200 characters are cut.
class MobileVpnException final : public MessageException {
public:
    explicit MobileVpnException(const QString& message, std::exception_ptr cause = nullptr);

    // "MobileVpnException(-): <message>".
    [[nodiscard]] QString toString() const;
};

// The account's VPN service, as the account summary offers it.
struct MobileService {
    qint64 id = 0;
    QString name;
    QString status;
    std::optional<QString> currentPeriodEnd;
    bool hasSublink = false;

    friend bool operator==(const MobileService&, const MobileService&) = default;
};

// A service's subscription link body and the share links it carries.
struct MobileSublink {
    qint64 serviceId = 0;
    QString sourceUrl;
    QString sublinkBody;
    std::optional<QString> serverHostname;
    QDateTime fetchedAt;

    // Throws DataFormatError on a missing or mistyped member or an unreadable "fetched_at".
    [[nodiscard]] static MobileSublink fromJson(const Json& object);
    // The five members, "fetched_at" as UTC ISO-8601.
    [[nodiscard]] Json toJson() const;

    // The link lines of the body: base64 (standard or URL-safe) when that decodes to mostly
    // printable text, else the body itself; trimmed lines, empty ones dropped.
    [[nodiscard]] QStringList uriLines() const;
};

// What the signed-in account offers for VPN: the summary turned into a service, a service's link
// body, and (through the API library's VpnClient on "/api", 30 seconds per call) subscriptions,
// configurations and usage reports.
// It never refreshes tokens; callers wrap it in withAutoRefresh.
class MobileVpnClient final {
public:
    static constexpr Duration kTimeout = std::chrono::seconds(15);

    MobileVpnClient(QUrl baseUrl, std::shared_ptr<HttpClient> http, Clock& clock = Clock::system());

    [[nodiscard]] const QUrl& baseUrl() const { return m_baseUrl; }

    // Zero or one service. Transport failures: MobileVpnException; HTTP failures and malformed
    // bodies: KorvelApiException; mistyped members: DataFormatError.
    [[nodiscard]] QCoro::Task<std::vector<MobileService>> listServices(QString accessToken) const;
    [[nodiscard]] QCoro::Task<MobileSublink> fetchSublink(QString accessToken, qint64 serviceId) const;

    // Passed to VpnClient unchanged.
    [[nodiscard]] QCoro::Task<std::vector<KorvelVpnSubscription>> listVpnSubscriptions(QString accessToken) const;
    [[nodiscard]] QCoro::Task<KorvelVpnConfig> getVpnConfig(QString accessToken, QString subscriptionId) const;
    QCoro::Task<> reportUsage(QString accessToken, qint64 bytesDown, qint64 bytesUp,
                              std::optional<qint64> durationSeconds, std::optional<QDateTime> endedAt,
                              std::optional<QString> nodeId, QString usageSessionId,
                              std::optional<QDateTime> startedAt) const;

private:
    [[nodiscard]] QCoro::Task<Json> send(QString path, QString accessToken) const;
    [[nodiscard]] const VpnClient& inner() const;

    QUrl m_baseUrl;
    std::shared_ptr<HttpClient> m_http;
    Clock& m_clock;
    mutable std::unique_ptr<VpnClient> m_inner;
    // Its calls end with it.
    Lifespan m_lifespan;
};

}  // namespace korvel
