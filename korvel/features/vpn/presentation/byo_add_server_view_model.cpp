#include "features/vpn/presentation/byo_add_server_view_model.h"

#include "api/shared_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/data/vpn_repository.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QRegularExpression>

#include <algorithm>

namespace korvel {
namespace {

const ScreenRegistration kScreen{{
    .id = QStringLiteral("ByoAddServer"),
    .folder = QStringLiteral("features/vpn/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new ByoAddServerViewModel(context.container, context.router, context.page);
    },
}};

}  // namespace

std::optional<QString> byoEnrollmentCommand(const QUrl& apiBase, const QString& token)
{
    static const QRegularExpression tokenShape(QStringLiteral("^[A-Za-z0-9_.][A-Za-z0-9_.-]{0,511}$"));
    static const QRegularExpression hostShape(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    if (!apiBase.isValid() || apiBase.scheme() != QLatin1String("https") || !hostShape.match(apiBase.host()).hasMatch()
        || !tokenShape.match(token).hasMatch())
        return std::nullopt;
    QString base = QStringLiteral("https://") + apiBase.host();
    if (apiBase.port() != -1)
        base += QLatin1Char(':') + QString::number(apiBase.port());
    return QStringLiteral("curl -fsSL ") + base + QStringLiteral("/node.sh | sudo bash -s -- --token ") + token;
}

qint64 minutesUntil(const QDateTime& expiresAt, const QDateTime& now)
{
    const qint64 minutes = now.msecsTo(expiresAt) / 60'000;
    return std::max<qint64>(minutes, 0);
}

ByoAddServerViewModel::ByoAddServerViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                             QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)),
      m_clock(container.read(clockProvider))
{
    m_copyFeedback.setClock(*m_clock);
    m_copyFeedback.setDuration(kCopiedMs);
    connect(&m_copyFeedback, &ui::CopyFeedback::copiedChanged, this, &ByoAddServerViewModel::copiedChanged);
}

ByoAddServerViewModel::~ByoAddServerViewModel() = default;

void ByoAddServerViewModel::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

void ByoAddServerViewModel::back()
{
    m_page.back(QStringLiteral("/vpn/locations"));
}

void ByoAddServerViewModel::done()
{
    m_router.go(QStringLiteral("/vpn/locations"));
}

QCoro::Task<std::optional<ByoAddServerViewModel::Outcome>>
ByoAddServerViewModel::create(ProviderContainer& container, QString name, std::shared_ptr<Clock> clock)
{
    try {
        const auto repository = container.read(vpnRepositoryProvider);
        auto creating = repository->createByoServer(name);
        const ByoEnrollment enrollment = co_await std::move(creating);
        const auto command =
            byoEnrollmentCommand(container.read(vpnClientProvider)->baseUrl(), enrollment.enrollmentToken);
        if (!command)
            co_return std::nullopt;
        Outcome outcome{*command, QStringLiteral("令牌只显示这一次。")};
        if (enrollment.expiresAt)
            outcome.expiryNote = QStringLiteral("令牌 ")
                + QString::number(minutesUntil(*enrollment.expiresAt, clock->currentDateTime()))
                + QStringLiteral(" 分钟后过期，只显示这一次。");
        container.invalidate(byoServersProvider);
        co_return outcome;
    } catch (...) {
        co_return std::nullopt;
    }
}

void ByoAddServerViewModel::generate()
{
    if (m_busy || !m_command.isEmpty())
        return;
    const QString name = m_name.trimmed();
    if (name.isEmpty()) {
        m_error = kBlankName;
        emit changed();
        return;
    }
    m_busy = true;
    m_error.clear();
    emit changed();
    QCoro::connect(create(m_container, name, m_clock), this, [this](const std::optional<Outcome>& outcome) {
        m_busy = false;
        if (outcome) {
            m_command = outcome->command;
            m_expiryNote = outcome->expiryNote;
        } else {
            m_error = kFailed;
        }
        emit changed();
    });
}

void ByoAddServerViewModel::copy()
{
    m_copyFeedback.copy(m_command);
}

}  // namespace korvel
