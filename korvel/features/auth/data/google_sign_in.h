#pragma once

#include "http_client.h"
#include "util/clock.h"
#include "util/lifespan.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace korvel {

class UrlLauncher;

// A Google sign-in that ended without an ID token for a reason other than the user's cancel; its
// text is the reason ("state mismatch", "not configured in this build").
class GoogleSignInException final : public std::runtime_error {
public:
    explicit GoogleSignInException(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// Stops one sign-in: its wait for the browser ends at once, and the sign-in ends as cancelled by
// the user whatever answers arrive later.
class GoogleSignInCancel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GoogleSignInCancel)

public:
    GoogleSignInCancel() = default;
    void cancel();
    [[nodiscard]] bool cancelled() const { return m_cancelled; }

signals:
    void requested();

private:
    bool m_cancelled = false;
};

// Google sign-in on the desktop: the system browser with a loopback redirect (RFC 8252), the
// authorization code flow with PKCE (S256), state and nonce. The answer is the ID token that
// the back end exchanges for the app's own session.
class DesktopGoogleSignIn final {
public:
    // How long the browser has to come back.
    static constexpr Duration kTimeLimit = std::chrono::minutes(5);
    // How long the token endpoint has to answer once the browser came back.
    static constexpr Duration kTokenRequestLimit = std::chrono::seconds(30);

    struct Settings {
        // Empty: Google sign-in is not configured in this build.
        QString clientId;
        QString clientSecret;
        QUrl authorizationUrl = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
        QUrl tokenUrl = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    };

    // The settings of this build.
    [[nodiscard]] static Settings buildSettings();

    DesktopGoogleSignIn(Settings settings, std::shared_ptr<HttpClient> http, std::shared_ptr<UrlLauncher> browser,
                        std::shared_ptr<Clock> clock);

    // The ID token; none when the user cancelled (in the browser or through `cancel`), empty
    // when Google answered without one. Throws GoogleSignInException for every other ending.
    [[nodiscard]] QCoro::Task<std::optional<QString>> signIn(std::shared_ptr<GoogleSignInCancel> cancel = {});

private:
    Settings m_settings;
    std::shared_ptr<HttpClient> m_http;
    std::shared_ptr<UrlLauncher> m_browser;
    std::shared_ptr<Clock> m_clock;
    // Its token request's time-out ends with it.
    Lifespan m_lifespan;
};

}  // namespace korvel
