#pragma once

#include "features/vpn/application/vpn_config_diagnostics.h"
#include "features/vpn/presentation/vpn_live_diag_models.h"
#include "platform/secret_clipboard.h"
#include "router/page_handle.h"
#include "state/provider_container.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace korvel {

// A token as a developer row shows it: "—" when missing, nothing when empty, its first 12 and
// last 8 characters around "…" from 25 characters up, else only its length.
[[nodiscard]] QString redactedToken(const std::optional<QString>& token);
// The type name a failed report shows after "Fetch failed: ".
[[nodiscard]] QString diagnosticsErrorType(std::exception_ptr error);
// "#<position> <scheme> <kind> <host>:<port>", with "-" for what is missing.
[[nodiscard]] QString diagnosticNodeLine(int position, const QString& scheme, const std::optional<QString>& kind,
                                         const QString& host, int port);

// The developer screen of what the VPN side holds: the live probe, the proxy-core probe, the
// picked server, the session tokens, the parse report of the subscriptions' links, the node API
// settings, the match of the target node and the VPN log. Tokens, links and what carries them go
// through the secret clipboard and leave it when the screen closes.
class KorvelVpnDiagnosticsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the VPN diagnostics route")
    Q_DISABLE_COPY_MOVE(KorvelVpnDiagnosticsViewModel)
    Q_PROPERTY(QString probeResult READ probeResult NOTIFY probeChanged)
    Q_PROPERTY(bool probeRunning READ probeRunning NOTIFY probeChanged)
    Q_PROPERTY(bool probeFailed READ probeFailed NOTIFY probeChanged)
    Q_PROPERTY(QVariant node READ node NOTIFY nodeChanged)
    Q_PROPERTY(QVariant tokens READ tokens NOTIFY tokensChanged)
    Q_PROPERTY(QVariant config READ config NOTIFY reportsChanged)
    Q_PROPERTY(QVariant target READ target NOTIFY reportsChanged)
    Q_PROPERTY(QString nodeApiMissing READ nodeApiMissing CONSTANT)
    Q_PROPERTY(korvel::VpnLiveDiagCardModel* liveDiag READ liveDiag CONSTANT)
    Q_PROPERTY(korvel::VpnLogPanelModel* logPanel READ logPanel CONSTANT)

public:
    static constexpr int kXrayFailureMs = 2000;

    KorvelVpnDiagnosticsViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~KorvelVpnDiagnosticsViewModel() override;

    [[nodiscard]] const QString& probeResult() const { return m_probeResult; }
    [[nodiscard]] bool probeRunning() const { return m_probeRunning; }
    [[nodiscard]] bool probeFailed() const;
    [[nodiscard]] QVariant node() const;
    [[nodiscard]] QVariant tokens() const;
    [[nodiscard]] QVariant config() const;
    [[nodiscard]] QVariant target() const;
    [[nodiscard]] QString nodeApiMissing() const;
    [[nodiscard]] VpnLiveDiagCardModel* liveDiag() const { return m_liveDiag.get(); }
    [[nodiscard]] VpnLogPanelModel* logPanel() const { return m_logPanel.get(); }

    Q_INVOKABLE void back();
    Q_INVOKABLE void runProbe();
    // "label", "uri", "summary" or "xray" (the link's XRay configuration) of the current node.
    Q_INVOKABLE void copyNode(const QString& what);
    // "access" or "refresh"; only in developer mode.
    Q_INVOKABLE void copyToken(const QString& which);
    Q_INVOKABLE void reloadConfig();
    Q_INVOKABLE void reloadTarget();
    Q_INVOKABLE void copyConfig();
    // "safe", "uri", "vmess" or "xray" of the matched target node.
    Q_INVOKABLE void copyTarget(const QString& what);
    // Switches the engine to the report's node at `position` of subscription `subscription`.
    Q_INVOKABLE void testNode(int subscription, int position);

signals:
    void probeChanged();
    void nodeChanged();
    void tokensChanged();
    void reportsChanged();

private:
    void copy(const QString& text, const QString& snackbar);
    // The same for a text that carries a credential.
    void copySecret(const QString& text, const QString& snackbar);
    void copyXrayConfig(const QString& link, const QString& snackbar);

    ProviderContainer& m_container;
    PageHandle m_page;
    QString m_probeResult = QStringLiteral("Tap RUN to check Runner-linked XRay.");
    bool m_probeRunning = false;
    AsyncValue<VpnConfigDiagnosticsReport> m_config;
    AsyncValue<VpnSublinkNodeDiagnosticReport> m_target;
    CopiedSecret m_secretOnClipboard;
    std::vector<ProviderSubscription> m_subscriptions;
    std::unique_ptr<VpnLiveDiagCardModel> m_liveDiag;
    std::unique_ptr<VpnLogPanelModel> m_logPanel;
};

}  // namespace korvel
