#include "features/esim/application/owned_esim_detail.h"

#include "features/auth/application/with_auto_refresh.h"
#include "features/esim/application/esim_browse.h"
#include "features/esim/application/esim_providers.h"
#include "features/esim/data/esim_geo.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "util/backend_time.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

// `country`, else the single entry of `countries`.
QString singleCountry(const KorvelEsim& esim)
{
    if (esim.country)
        return *esim.country;
    return esim.countries.size() == 1 ? esim.countries.front() : QString();
}

}  // namespace

QString optionalTextTrimmed(const std::optional<QString>& text)
{
    return text.value_or(QString()).trimmed();
}

QString esimHeaderTitle(const KorvelEsim& esim)
{
    if (std::optional<QString> name = ownedEsimName(esim))
        return *name;
    if (esim.iccid.size() < 4)
        return l10n::tr().esimLive.esim();
    return l10n::tr().esimLive.detail.iccidMasked(esim.iccid.right(4));
}

QString esimHeaderName(const KorvelEsim& esim)
{
    if (const QString country = singleCountry(esim).trimmed(); !country.isEmpty())
        return esimCountryName(country);
    if (const QString region = optionalTextTrimmed(esim.regionName); !region.isEmpty())
        return region;
    if (const QString plan = optionalTextTrimmed(esim.planName); !plan.isEmpty())
        return plan;
    return l10n::tr().esimLive.esim();
}

bool isActiveEsim(const KorvelEsim& esim)
{
    const QString state = esim.state.toLower();
    return state == QLatin1String("active") || state == QLatin1String("installed");
}

bool isInstallableEsim(const KorvelEsim& esim)
{
    if (esim.expired)
        return false;
    static const QStringList ended{QStringLiteral("failed"), QStringLiteral("refunded"), QStringLiteral("expired"),
                                   QStringLiteral("exhausted"), QStringLiteral("suspended")};
    return !ended.contains(esim.state.trimmed().toLower());
}

std::optional<EsimMarketPlan> matchEsimPlan(const KorvelEsimCatalog* catalog, const KorvelEsim& esim)
{
    if (!catalog)
        return std::nullopt;
    const QString country = singleCountry(esim).trimmed().toUpper();
    if (country.isEmpty())
        return std::nullopt;
    const std::optional<int> validity = esimValidityDays(esim.planName);
    for (const KorvelEsimPlan& source : catalog->plans) {
        if (source.isTopup)
            continue;
        EsimMarketPlan plan = EsimMarketPlan::fromBff(source);
        if (plan.countries.size() != 1 || plan.countries.front().code.toUpper() != country)
            continue;
        if (esim.dataTotalMb && plan.dataMb && std::llround(*plan.dataMb) != std::llround(*esim.dataTotalMb))
            continue;
        if (validity && plan.validityDays > 0 && plan.validityDays != *validity)
            continue;
        return plan;
    }
    return std::nullopt;
}

QString esimActivationLabel(const KorvelEsim& esim, EsimActivationWording wording)
{
    const auto& status = l10n::tr().esimLive.status;
    const auto& list = l10n::tr().esim.list;
    const bool card = wording == EsimActivationWording::ownedCard;
    const QString state = esim.state.trimmed().toLower();
    if (state == QLatin1String("active") || state == QLatin1String("installed"))
        return card ? list.stateActive() : status.active();
    if (state == QLatin1String("exhausted"))
        return card ? list.stateUsedUp() : status.usedUp();
    if (state == QLatin1String("expired") || esim.expired)
        return card ? list.stateExpired() : status.expired();
    if (state == QLatin1String("failed"))
        return card ? list.stateFailed() : status.activationFailed();
    if (state == QLatin1String("refunded"))
        return card ? list.stateRefunded() : status.refunded();
    if (state == QLatin1String("suspended"))
        return card ? list.stateSuspended() : status.suspended();
    return card ? list.stateNotInstalled() : status.notActivatedYet();
}

std::optional<qint64> esimWholeDaysUntil(const std::optional<QString>& expiresAt, const QDateTime& now,
                                         const QTimeZone& zone)
{
    std::optional<QDateTime> moment = parseBackendTimestamp(expiresAt.value_or(QString()));
    if (!moment)
        return std::nullopt;
    if (moment->timeSpec() == Qt::LocalTime)
        moment = QDateTime(moment->date(), moment->time(), zone);
    return now.secsTo(*moment) / 86400;  // truncated toward zero
}

std::optional<QString> esimExpiresLabel(const std::optional<QString>& expiresAt, bool expired, const QDateTime& now,
                                        const QTimeZone& zone)
{
    const auto& expiry = l10n::tr().esimLive.expiry;
    if (expired)
        return expiry.expired();
    const std::optional<qint64> days = esimWholeDaysUntil(expiresAt, now, zone);
    if (!days)
        return std::nullopt;
    if (*days < 0)
        return expiry.expired();
    if (*days == 0)
        return expiry.today();
    if (*days == 1)
        return expiry.oneDay();
    return expiry.days(*days);
}

QString esimMbText(std::optional<double> mb)
{
    if (!mb)
        return QStringLiteral("\u2014");
    const auto& units = l10n::tr().esimLive.units;
    if (*mb >= 1024)
        return units.gb(QString::number(*mb / 1024.0, 'f', 1));
    return units.mb(QString::number(*mb, 'f', 0));
}

std::optional<int> esimValidityDays(const std::optional<QString>& planName)
{
    if (!planName || planName->isEmpty())
        return std::nullopt;
    static const QRegularExpression days(QStringLiteral("(\\d+)\\s*day"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = days.match(*planName);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString esimNetworkText(const std::optional<EsimMarketPlan>& plan)
{
    const auto& detail = l10n::tr().esimLive.detail;
    if (plan && !plan->carriers.isEmpty())
        return plan->carriers.join(QStringLiteral(" \u00b7 "));
    if (plan && plan->fiveG)
        return detail.network5g();
    return detail.network4gLte();
}

EsimUsageBar esimUsageBar(const KorvelEsimUsage& usage)
{
    EsimUsageBar bar;
    bar.used = usage.usedMb.value_or(0);
    bar.total = usage.totalMb.value_or(0);
    double percent = 0;
    if (usage.usagePercent)
        percent = *usage.usagePercent;
    else if (bar.total > 0)
        percent = bar.used / bar.total * 100.0;
    bar.percent = std::clamp(percent, 0.0, 100.0);
    return bar;
}

QString esimStatusDetail(const KorvelEsim& esim, const std::optional<KorvelEsimUsage>& usage, const QDateTime& now,
                         const QTimeZone& zone)
{
    QStringList parts;
    // Each amount keeps its unit after it in a right-to-left line too.
    if (usage)
        parts.append(l10n::isolatedLeftToRight(esimMbText(usage->usedMb)) + QStringLiteral(" / ")
                     + l10n::isolatedLeftToRight(esimMbText(usage->totalMb)));
    else if (const QString label = optionalTextTrimmed(esim.dataLabel); !label.isEmpty())
        parts.append(label);
    if (auto expires = esimExpiresLabel(esim.expiresAt, esim.expired, now, zone))
        parts.append(*expires);
    return parts.join(QStringLiteral(" \u00b7 "));
}

EsimDetailNotice esimDetailNotice(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException& e) {
        switch (e.problem().status) {
        case 401:
            return EsimDetailNotice::signedOut;
        case 404:
            return EsimDetailNotice::notFound;
        case 429:
            return EsimDetailNotice::retryAfter;
        default:
            return EsimDetailNotice::connection;
        }
    } catch (const SignedOutException&) {
        return EsimDetailNotice::signedOut;
    } catch (const EsimSignedOutError&) {
        return EsimDetailNotice::signedOut;
    } catch (...) {
        return EsimDetailNotice::connection;
    }
}

QString esimDetailNoticeTitle(const std::exception_ptr& error)
{
    const auto& notices = l10n::tr().esimLive.notices;
    switch (esimDetailNotice(error)) {
    case EsimDetailNotice::signedOut:
        return notices.signInTitle();
    case EsimDetailNotice::notFound:
        return notices.notFoundTitle();
    case EsimDetailNotice::retryAfter:
        return notices.tooManyTitle();
    case EsimDetailNotice::connection:
        return notices.connectionTitle();
    }
    return {};
}

int esimRetryAfterSeconds(const Problem& problem)
{
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    const QRegularExpressionMatch match = digits.match(problem.detail.value_or(QString()));
    bool ok = false;
    const int seconds = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
    return ok ? seconds : 30;
}

std::optional<QUrl> esimKycLink(const std::optional<QString>& kycUrl)
{
    if (!kycUrl || kycUrl->isEmpty())
        return std::nullopt;
    const QUrl url(*kycUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty())
        return std::nullopt;
    return url;
}

}  // namespace korvel
