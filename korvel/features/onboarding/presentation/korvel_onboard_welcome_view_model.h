#pragma once

#include "router/page_handle.h"
#include "util/clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace korvel {

class DesktopGoogleSignIn;
class GoogleSignInCancel;
class MagicLinkAuthClient;
class MagicLinkSession;
class Router;

// The sign-in token of a pasted sign-in link: the decoded "token" query parameter of a link on
// the site's own host (`siteHost`) whose path holds "/login/verify"; none for anything else.
[[nodiscard]] std::optional<QString> extractMagicToken(const QString& text, const QString& siteHost);

// Which sign-in action failed, for the wording of its failure.
enum class SignInAction { MagicLink, Google };

// The text under the form for a failed sign-in action.
[[nodiscard]] QString signInErrorText(const std::exception_ptr& error, SignInAction action);

// The welcome screen: the two-slide carousel that advances once from the hero to the trust slide,
// and the three ways in (a sign-in link by e-mail, a pasted link, Google). A successful sign-in
// only signs the session in; the router's redirect then leaves the welcome flow.
class KorvelOnboardWelcomeViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the welcome route")
    Q_DISABLE_COPY_MOVE(KorvelOnboardWelcomeViewModel)
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY formChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)
    Q_PROPERTY(QString sentTo READ sentTo NOTIFY formChanged)
    Q_PROPERTY(bool googleWaiting READ googleWaiting NOTIFY formChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)

public:
    static constexpr Duration kAdvanceDelay = std::chrono::seconds(5);

    KorvelOnboardWelcomeViewModel(std::shared_ptr<MagicLinkAuthClient> client,
                                  std::shared_ptr<MagicLinkSession> session,
                                  std::shared_ptr<DesktopGoogleSignIn> google, std::shared_ptr<Clock> clock,
                                  Router& router, PageHandle page, QObject* parent = nullptr);
    ~KorvelOnboardWelcomeViewModel() override;

    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    [[nodiscard]] bool busy() const { return m_busy; }
    // The send button's enabling looks at the untrimmed text.
    [[nodiscard]] bool canSend() const { return !m_busy && m_email.contains(QLatin1Char('@')); }
    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] const QString& sentTo() const { return m_sentTo; }
    // A Google sign-in runs (mostly waiting for the browser) and can be cancelled.
    [[nodiscard]] bool googleWaiting() const { return m_googleAttempt != nullptr; }

    // The guest came here from a page that is still open to them (a tab that needs a sign-in,
    // a "sign in" button), and back() returns there.
    [[nodiscard]] bool canGoBack() const;
    Q_INVOKABLE void back();

    // Shows slide `page` (a dot's tap); the hero slide advances again after kAdvanceDelay.
    Q_INVOKABLE void selectPage(int page);
    Q_INVOKABLE void sendMagicLink();
    Q_INVOKABLE void signInWithGoogle();
    // Gives up the running Google sign-in: the form works again at once, and whatever the browser
    // or Google answers later is dropped.
    Q_INVOKABLE void cancelGoogleSignIn();
    Q_INVOKABLE void pasteLoginLink();
    // Back from the link-sent card to the form, the address kept.
    Q_INVOKABLE void useDifferentEmail();

signals:
    void pageChanged();
    void formChanged();
    void canGoBackChanged();
    // An action ended in `error`, even one the same as before.
    void failed();

private:
    void setPage(int page);
    void fail(const QString& error);

    std::shared_ptr<MagicLinkAuthClient> m_client;
    std::shared_ptr<MagicLinkSession> m_session;
    std::shared_ptr<DesktopGoogleSignIn> m_google;
    std::shared_ptr<Clock> m_clock;
    Router& m_router;
    // This screen's own page, through which it leaves.
    PageHandle m_handle;
    std::unique_ptr<TimerHandle> m_advance;
    std::shared_ptr<GoogleSignInCancel> m_googleAttempt;
    int m_page = 0;
    QString m_email;
    bool m_busy = false;
    QString m_error;
    QString m_sentTo;
};

}  // namespace korvel
