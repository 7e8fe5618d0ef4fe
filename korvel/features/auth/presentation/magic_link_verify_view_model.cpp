#include "features/auth/presentation/magic_link_verify_view_model.h"

#include "features/auth/application/magic_link_session.h"
#include "features/auth/data/magic_link_auth_client.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>

namespace korvel {

QString magicLinkVerifyLocation(const QString& token)
{
    return QStringLiteral("/login/verify?token=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

MagicLinkVerifyViewModel::MagicLinkVerifyViewModel(QString token, MagicLinkSession& session,
                                                   MagicLinkAuthClient& client, Navigate navigate, QObject* parent)
    : QObject(parent), m_token(std::move(token)), m_navigate(std::move(navigate))
{
    verify(session, client);
}

void MagicLinkVerifyViewModel::verify(MagicLinkSession& session, MagicLinkAuthClient& client)
{
    if (m_token.isEmpty()) {
        m_stage = Stage::Failure;
        return;
    }
    if (session.isSignedIn()) {
        m_stage = Stage::Success;
        return;
    }
    [](QPointer<MagicLinkVerifyViewModel> self, QString token, MagicLinkSession* s,
       MagicLinkAuthClient* c) -> QCoro::Task<> {
        bool signedIn = false;
        try {
            auto exchanging = c->verifyLink(std::move(token));
            MobileAuthBundle bundle = co_await std::move(exchanging);
            auto storing = s->signIn(std::move(bundle));
            co_await std::move(storing);
            signedIn = true;
        } catch (...) {
            // The screen shows the failure with fixed texts; the reason is not shown.
        }
        if (self)
            self->setStage(signedIn ? Stage::Success : Stage::Failure);
    }(this, m_token, &session, &client);
}

void MagicLinkVerifyViewModel::setStage(Stage stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    emit stageChanged();
}

void MagicLinkVerifyViewModel::successShown()
{
    if (m_stage != Stage::Success || m_wentHome)
        return;
    m_wentHome = true;
    m_navigate(QString::fromLatin1(kHomeLocation));
}

void MagicLinkVerifyViewModel::backToSignIn()
{
    m_navigate(QString::fromLatin1(kWelcomeLocation));
}

}  // namespace korvel
