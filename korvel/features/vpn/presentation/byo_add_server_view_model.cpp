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

const ScreenRegistration kByoAddServerScreen{{
    .id = QStringLiteral("ByoAddServer"),
    .folder = QStringLiteral("features/vpn/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new ByoAddServerViewModel(context.container, context.router, context.page);
    },
}};

QString commandText(const QString& base, const QString& token)
{
    return QStringLiteral("curl -fsSL ") + base + QStringLiteral("/node.sh | sudo bash -s -- --token ") + token;
}

}  // namespace

std::optional<QString> byoEnrollmentBase(const QUrl& apiBase)
{
    // Anchored at the very end: "$" would also match before a final line break.
    static const QRegularExpression hostShape(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?")));
    if (!apiBase.isValid() || apiBase.scheme() != QLatin1String("https") || !hostShape.match(apiBase.host()).hasMatch())
        return std::nullopt;
    QString base = QStringLiteral("https://") + apiBase.host();
    if (apiBase.port() != -1)
        base += QLatin1Char(':') + QString::number(apiBase.port());
    return base;
}

bool isSafeEnrollmentToken(const QString& token)
{
    static const QRegularExpression tokenShape(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.][A-Za-z0-9_.-]{0,511}")));
    return tokenShape.match(token).hasMatch();
}

std::optional<QString> byoEnrollmentCommand(const QUrl& apiBase, const QString& token)
{
    const auto base = byoEnrollmentBase(apiBase);
    if (!base || !isSafeEnrollmentToken(token))
        return std::nullopt;
    return commandText(*base, token);
}

qint64 minutesUntil(const QDateTime& expiresAt, const QDateTime& now)
{
    const qint64 minutes = now.msecsTo(expiresAt) / 60'000;
    return std::max<qint64>(minutes, 0);
}

ByoAddServerViewModel::ByoAddServerViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                             QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)),
      m_clock(container.read(clockProvider)), m_copiedCommand(container.read(secretClipboardProvider))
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

QCoro::Task<ByoAddServerViewModel::Outcome> ByoAddServerViewModel::create(ProviderContainer& container, QString name,
                                                                          QString base, std::shared_ptr<Clock> clock)
{
    const Lifespan::Watch run = container.watch();
    try {
        const auto repository = container.read(vpnRepositoryProvider);
        auto creating = repository->createByoServer(name);
        const ByoEnrollment enrollment = co_await std::move(creating);
        if (run.ended())
            co_return Outcome{.error = kFailed};
        // The node exists now: the lists show it, whatever becomes of the command.
        container.invalidate(byoServersProvider);
        if (!isSafeEnrollmentToken(enrollment.enrollmentToken))
            co_return Outcome{.error = kUnsafeToken};
        Outcome outcome{commandText(base, enrollment.enrollmentToken), QStringLiteral("令牌只显示这一次。")};
        if (enrollment.expiresAt)
            outcome.expiryNote = QStringLiteral("令牌 ")
                + QString::number(minutesUntil(*enrollment.expiresAt, clock->currentDateTime()))
                + QStringLiteral(" 分钟后过期，只显示这一次。");
        co_return outcome;
    } catch (...) {
        co_return Outcome{.error = kFailed};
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
    // Checked before the node is created, so a refused command leaves no node behind.
    const auto base = byoEnrollmentBase(m_container.read(vpnClientProvider)->baseUrl());
    if (!base) {
        m_error = kUnsafeBase;
        emit changed();
        return;
    }
    m_busy = true;
    m_error.clear();
    emit changed();
    QCoro::connect(create(m_container, name, *base, m_clock), this, [this](const Outcome& outcome) {
        m_busy = false;
        m_command = outcome.command;
        m_expiryNote = outcome.expiryNote;
        m_error = outcome.error;
        emit changed();
    });
}

void ByoAddServerViewModel::copy()
{
    // The command carries the node's one-time token.
    if (m_command.isEmpty())
        return;
    m_copiedCommand.copy(m_command);
    m_copyFeedback.markCopied();
}

}  // namespace korvel
