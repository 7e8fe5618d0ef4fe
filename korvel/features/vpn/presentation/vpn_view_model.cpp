#include "features/vpn/presentation/vpn_view_model.h"

#include "errors.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "platform/secret_clipboard.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

#include <QCoroTask>

#include <cmath>

namespace korvel {
namespace {

const ScreenRegistration kVpnScreen{{
    .id = QStringLiteral("Vpn"),
    .folder = QStringLiteral("features/vpn/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new VpnViewModel(context.container, context.router);
    },
}};

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

template<typename T>
QVariantMap listState(const AsyncValue<T>& value, const std::function<QVariantList(const T&)>& rows)
{
    if (value.hasError() && !value.isLoading())
        return {{"state", "error"}, {"error", humaniseVpnError(value.error())}};
    if (!value.hasValue())
        return {{"state", "loading"}};
    return {{"state", "data"}, {"rows", rows(value.value())}};
}

}  // namespace

QString usageDate(const QDateTime& date)
{
    return l10n::tr().vpn.usage.months().value(date.date().month() - 1) + QLatin1Char(' ')
        + QString::number(date.date().day());
}

UsageCard UsageCard::of(const VpnUsage& usage)
{
    const auto& texts = l10n::tr().vpn.usage;
    UsageCard card;
    const double used = double(usage.bytesUsed) / kGiB;
    card.used = texts.usedLabel(QString::number(double(usage.bytesThrottleAt) / kGiB, 'f', 0),
                                QString::number(used, 'f', used < 10 ? 2 : 1));
    card.resets = texts.resetsOn(usageDate(usage.periodEnd));
    card.ratio = usage.progressRatio();
    if (usage.throttleActive) {
        card.level = Level::throttled;
        card.bannerTitle = texts.throttledTitle();
        card.bannerBody = texts.throttledBody(usageDate(usage.periodEnd), usage.throttleDownMbps, usage.throttleUpMbps);
    } else if (usage.bytesUsed >= usage.bytesWarningAt) {
        card.level = Level::warning;
        card.bannerTitle = texts.warningTitle(QString::number(std::lround(card.ratio * 100)));
        card.bannerBody = texts.warningBody(usage.throttleDownMbps, usage.throttleUpMbps);
    }
    return card;
}

QString humaniseVpnError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException& failure) {
        if (failure.problem().code == QLatin1String("vpn_server_not_found"))
            return l10n::tr().vpn.older.errorServerGone();
        return failure.problem().title;
    } catch (const KorvelTransportException&) {
        return l10n::tr().vpn.older.errorNetwork();
    } catch (...) {
        return l10n::tr().vpn.older.errorGeneric();
    }
}

QString hostedServerSubtitle(const VpnServer& server)
{
    QStringList protocols;
    for (VpnProtocol protocol : server.protocols)
        protocols.append(toString(protocol).section(QLatin1Char('.'), 1));
    return l10n::tr().vpn.older.detailLine(server.city.value_or(server.countryIso2),
                                           protocols.join(QStringLiteral(", ")));
}

VpnViewModel::VpnViewModel(ProviderContainer& container, Router& router, QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_copiedConfig(container.read(secretClipboardProvider))
{
    m_subscriptions.push_back(container.listen(vpnSessionProvider,
                                               [this](const std::shared_ptr<VpnSessionController>& session) {
                                                   m_session = session;
                                                   emit sessionChanged();
                                                   emit listsChanged();
                                               },
                                               {.fireImmediately = true}));
    m_subscriptions.push_back(container.listen(vpnServersProvider,
                                               [this](const AsyncValue<VpnServerList>& value) {
                                                   m_hosted = value;
                                                   emit listsChanged();
                                               },
                                               {.fireImmediately = true}));
    m_subscriptions.push_back(container.listen(byoServersProvider,
                                               [this](const AsyncValue<ByoVpnServerList>& value) {
                                                   m_byo = value;
                                                   emit listsChanged();
                                               },
                                               {.fireImmediately = true}));
    m_subscriptions.push_back(container.listen(vpnUsageProvider,
                                               [this](const AsyncValue<VpnUsage>& value) {
                                                   m_usage = value;
                                                   emit listsChanged();
                                               },
                                               {.fireImmediately = true}));
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] {
        emit sessionChanged();
        emit listsChanged();
    });
}

VpnViewModel::~VpnViewModel() = default;

QString VpnViewModel::sessionState() const
{
    switch (m_session->session().state) {
    case VpnSessionState::disconnected:
        return QStringLiteral("disconnected");
    case VpnSessionState::connecting:
        return QStringLiteral("connecting");
    case VpnSessionState::connected:
        return QStringLiteral("connected");
    case VpnSessionState::error:
        return QStringLiteral("error");
    }
    return {};
}

QString VpnViewModel::sessionText() const
{
    const auto& texts = l10n::tr().vpn.older;
    switch (m_session->session().state) {
    case VpnSessionState::disconnected:
        return texts.stateDisconnected();
    case VpnSessionState::connecting:
        return texts.stateConnecting();
    case VpnSessionState::connected:
        return texts.stateConnected();
    case VpnSessionState::error:
        return texts.stateError();
    }
    return {};
}

QString VpnViewModel::sessionServer() const
{
    const auto& id = m_session->session().serverId;
    return id ? l10n::tr().vpn.older.serverLine(*id) : QString();
}

QVariant VpnViewModel::hosted() const
{
    const VpnSession& session = m_session->session();
    return listState<VpnServerList>(m_hosted, [&session](const VpnServerList& list) {
        QVariantList rows;
        for (const VpnServer& server : list.servers)
            rows.append(QVariantMap{
                {"id", server.id},
                {"title", server.name},
                {"subtitle", hostedServerSubtitle(server)},
                {"connected", session.state == VpnSessionState::connected && session.serverId == server.id}});
        return rows;
    });
}

QVariant VpnViewModel::byo() const
{
    return listState<ByoVpnServerList>(m_byo, [](const ByoVpnServerList& list) {
        QVariantList rows;
        for (const ByoVpnServer& server : list.servers) {
            const QString subtitle =
                server.region ? l10n::tr().vpn.older.detailLine(server.status, *server.region) : server.status;
            rows.append(QVariantMap{
                {"id", server.nodeId}, {"title", server.name}, {"subtitle", subtitle}, {"online", server.online}});
        }
        return rows;
    });
}

QVariant VpnViewModel::usage() const
{
    if (m_usage.hasError() && !m_usage.isLoading())
        return QVariantMap{{"state", "error"}};
    if (!m_usage.hasValue())
        return QVariantMap{{"state", "loading"}};
    const UsageCard card = UsageCard::of(m_usage.value());
    static const char* levels[] = {"normal", "warning", "throttled"};
    return QVariantMap{{"state", "data"},
                       {"used", card.used},
                       {"resets", card.resets},
                       {"ratio", card.ratio},
                       {"level", levels[int(card.level)]},
                       {"bannerTitle", card.bannerTitle},
                       {"bannerBody", card.bannerBody}};
}

void VpnViewModel::refresh()
{
    m_container.invalidate(vpnServersProvider);
    m_container.invalidate(vpnUsageProvider);
    m_container.invalidate(byoServersProvider);
}

void VpnViewModel::connectTo(const QString& serverId)
{
    QCoro::connect(settled(m_session->connect(serverId)), this, [this] {
        const VpnSession& session = m_session->session();
        if (session.state == VpnSessionState::connected && session.profile) {
            m_profileTitle = session.profile->server.name;
            m_profileConfig = session.profile->interfaceConfig;
            emit profileChanged();
        } else if (session.state == VpnSessionState::error) {
            m_container.read(snackbarQueueProvider)->show(session.error.value_or(l10n::tr().vpn.older.connectFailed()));
        }
    });
}

void VpnViewModel::disconnectSession()
{
    QCoro::connect(settled(m_session->disconnect()), this, [] {});
}

void VpnViewModel::add()
{
    m_router.go(QStringLiteral("/vpn/byo/add"));
}

void VpnViewModel::removeByo(const QString& nodeId)
{
    auto removing = [](ProviderContainer& container, QString id) -> QCoro::Task<> {
        const Lifespan::Watch run = container.watch();
        auto deleting = container.read(vpnRepositoryProvider)->deleteByoServer(id);
        co_await std::move(deleting);
        if (!run.ended())
            container.invalidate(byoServersProvider);
    };
    QCoro::connect(settled(removing(m_container, nodeId)), this, [] {});
}

void VpnViewModel::closeProfile()
{
    m_profileTitle.clear();
    m_profileConfig.clear();
    emit profileChanged();
}

void VpnViewModel::copyConfig()
{
    // The profile holds the tunnel's private key.
    m_copiedConfig.copy(m_profileConfig);
    m_container.read(snackbarQueueProvider)->show(l10n::tr().vpn.older.configCopied());
}

}  // namespace korvel
