#pragma once

#include "features/auth/application/magic_link_session.h"
#include "features/auth/data/mobile_auth_bundle.h"
#include "state/provider.h"
#include "util/lifespan.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace korvel {

namespace engine {
class AppHost;
}
class AnalyticsClient;
class ApiHostResolver;
class CrashReporter;
class HostStore;
class KorvelApp;
class PreferencesStore;
class RetryingHttpClient;
class SecureStore;

// The application's start: the crash reporter first, then the locale, the preferences, the
// developer configuration and the signed-in bundle in that order, then the shared services, the
// container and the app root. Everything it builds lives for the run.
class Startup final : public QObject {
    Q_OBJECT

public:
    explicit Startup(engine::AppHost& host, QObject* parent = nullptr);
    ~Startup() override;
    Q_DISABLE_COPY_MOVE(Startup)

    QCoro::Task<> run();

private:
    void bootstrap(std::shared_ptr<PreferencesStore> preferences, std::optional<MobileAuthBundle> bundle);
    [[nodiscard]] std::vector<Override> overrides(std::shared_ptr<PreferencesStore> preferences,
                                                  std::optional<MobileAuthBundle> bundle);
    [[nodiscard]] MagicLinkSession::BreadcrumbSink breadcrumbSink();
    void reportError(std::exception_ptr error);

    engine::AppHost& m_host;
    QNetworkAccessManager m_network;
    std::unique_ptr<CrashReporter> m_crashReporter;
    std::unique_ptr<AnalyticsClient> m_analytics;
    std::shared_ptr<SecureStore> m_keychain;
    std::unique_ptr<HostStore> m_hostStore;
    std::shared_ptr<ApiHostResolver> m_resolver;
    std::shared_ptr<RetryingHttpClient> m_transport;
    std::unique_ptr<KorvelApp> m_app;
    // The start's waits end with it.
    Lifespan m_lifespan;
};

}  // namespace korvel
