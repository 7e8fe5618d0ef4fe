#pragma once

#include "http_client.h"
#include "models/esim_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <vector>

namespace korvel {

// The eSIM marketplace: the public plan catalogue (no token, also for guests), the user's eSIMs
// with usage and top-ups, and orders that answer with a checkout for the payment sheet.
// Problem-document errors; every call is bounded by 45 seconds.
class EsimClient final {
public:
    EsimClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] const QUrl& baseUrl() const { return m_api.baseUrl(); }

    [[nodiscard]] QCoro::Task<KorvelEsimCatalog> listCatalog() const;
    [[nodiscard]] QCoro::Task<std::vector<KorvelEsim>> listMyEsims(QString token) const;
    // The ICCID calls refuse an ICCID that is not 10 to 22 digits (std::invalid_argument)
    // before sending anything.
    [[nodiscard]] QCoro::Task<KorvelEsim> getEsim(QString token, QString iccid) const;
    [[nodiscard]] QCoro::Task<KorvelEsimUsageList> getEsimUsage(QString token, QString iccid) const;
    [[nodiscard]] QCoro::Task<KorvelEsimTopupList> listEsimTopups(QString token, QString iccid) const;
    [[nodiscard]] QCoro::Task<KorvelEsimCheckout> createEsimOrder(QString token, QString planCode) const;
    [[nodiscard]] QCoro::Task<KorvelEsimCheckout> purchaseEsimTopup(QString token, QString iccid,
                                                                    QString planCode) const;

    [[nodiscard]] static bool isValidIccid(const QString& iccid);

private:
    [[nodiscard]] QUrl esimUrl(const QString& iccid, const QString& suffix = {}) const;

    ServiceRequester m_api;
};

}  // namespace korvel
