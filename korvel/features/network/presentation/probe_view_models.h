#pragma once

#include "features/network/application/ping_figures.h"
#include "features/network/application/wifi_info_service.h"
#include "features/network/data/transport_probes.h"
#include "util/clock.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

// The address both host fields start with: a public resolver that answers ICMP, TCP 443 and UDP 53.
inline constexpr char kDefaultProbeHost[] = "1.1.1.1";

// The ping panel: 8 echo requests, 200 ms apart, and their summary. A run keeps going after the
// panel is gone until its current request returns, then stops without touching it.
class PingViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the analyzer screen")
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    // One entry per request so far: {seq, rttMs (absent when lost)}.
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    Q_PROPERTY(double avgMs READ avgMs NOTIFY changed)
    Q_PROPERTY(double minMs READ minMs NOTIFY changed)
    Q_PROPERTY(double maxMs READ maxMs NOTIFY changed)
    Q_PROPERTY(int lossPercent READ lossPercent NOTIFY changed)
    Q_PROPERTY(bool suspect READ suspect NOTIFY changed)

public:
    static constexpr int kRequests = 8;
    static constexpr Duration kGap = std::chrono::milliseconds(200);

    PingViewModel(std::shared_ptr<WifiInfoService> service, std::shared_ptr<Clock> clock, QObject* parent = nullptr);
    ~PingViewModel() override;

    [[nodiscard]] const QString& host() const { return m_host; }
    void setHost(const QString& host);
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] QVariantList results() const;
    [[nodiscard]] double avgMs() const { return figures().avgMs; }
    [[nodiscard]] double minMs() const { return figures().minMs; }
    [[nodiscard]] double maxMs() const { return figures().maxMs; }
    [[nodiscard]] int lossPercent() const { return figures().lossPercent; }
    [[nodiscard]] bool suspect() const { return figures().suspect; }
    [[nodiscard]] const QList<std::optional<double>>& roundTrips() const { return m_roundTrips; }

    // Starts a run unless one is under way.
    Q_INVOKABLE void start();

signals:
    void hostChanged();
    void changed();
    // A run has ended: once per run, after its last `changed`; a run dropped with its panel never
    // ends.
    void ended();

private:
    [[nodiscard]] PingFigures figures() const { return pingFigures(m_roundTrips); }
    QCoro::Task<> run(QString host);

    std::shared_ptr<WifiInfoService> m_service;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QString m_host = QLatin1String(kDefaultProbeHost);
    QList<std::optional<double>> m_roundTrips;
    bool m_running = false;
};

// The traceroute panel: the hops to a host as they arrive.
class TracerouteViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the analyzer screen")
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    // One entry per hop: {ttl, address, reverseName, rttMs, reached}, absent fields left out.
    Q_PROPERTY(QVariantList hops READ hopEntries NOTIFY changed)
    // The target answered within two hops: something near is answering for it.
    Q_PROPERTY(bool suspect READ suspect NOTIFY changed)

public:
    TracerouteViewModel(std::shared_ptr<WifiInfoService> service, QObject* parent = nullptr);
    ~TracerouteViewModel() override;

    [[nodiscard]] const QString& host() const { return m_host; }
    void setHost(const QString& host);
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] const QList<HopReading>& hops() const { return m_hops; }
    [[nodiscard]] QVariantList hopEntries() const;
    [[nodiscard]] bool suspect() const;

    Q_INVOKABLE void start();

signals:
    void hostChanged();
    void changed();
    // A run has ended: once per run, after its last `changed`; a run dropped with its panel never
    // ends.
    void ended();

private:
    QCoro::Task<> run(QString host);

    std::shared_ptr<WifiInfoService> m_service;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QString m_host = QLatin1String(kDefaultProbeHost);
    QList<HopReading> m_hops;
    bool m_running = false;
};

// The signal panel: reads the Wi-Fi link once a second while it exists. A read still under way
// when the next tick comes makes that tick do nothing, so an older read never lands after a newer.
class SignalViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the analyzer screen")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString ssid READ ssid NOTIFY changed)
    Q_PROPERTY(QString bssid READ bssid NOTIFY changed)
    Q_PROPERTY(QString localIp READ localIp NOTIFY changed)
    Q_PROPERTY(QString gateway READ gateway NOTIFY changed)
    Q_PROPERTY(bool hasStrength READ hasStrength NOTIFY changed)
    Q_PROPERTY(int strength READ strength NOTIFY changed)
    Q_PROPERTY(int bars READ bars NOTIFY changed)
    Q_PROPERTY(QString verdict READ verdict NOTIFY changed)
    Q_PROPERTY(QList<int> history READ history NOTIFY changed)

public:
    static constexpr Duration kInterval = std::chrono::seconds(1);

    // Polls at once and then every second until destroyed.
    SignalViewModel(std::shared_ptr<WifiInfoService> service, std::shared_ptr<Clock> clock, QObject* parent = nullptr);
    ~SignalViewModel() override;

    [[nodiscard]] bool loading() const { return !m_snapshot.has_value(); }
    [[nodiscard]] bool connected() const { return m_snapshot && m_snapshot->connected; }
    [[nodiscard]] QString ssid() const { return m_snapshot ? m_snapshot->ssid.value_or(QString()) : QString(); }
    [[nodiscard]] QString bssid() const { return m_snapshot ? m_snapshot->bssid.value_or(QString()) : QString(); }
    [[nodiscard]] QString localIp() const { return m_snapshot ? m_snapshot->localIp.value_or(QString()) : QString(); }
    [[nodiscard]] QString gateway() const { return m_snapshot ? m_snapshot->gatewayIp.value_or(QString()) : QString(); }
    [[nodiscard]] bool hasStrength() const { return m_snapshot && m_snapshot->rssi; }
    [[nodiscard]] int strength() const { return hasStrength() ? *m_snapshot->rssi : 0; }
    [[nodiscard]] int bars() const;
    [[nodiscard]] QString verdict() const;
    [[nodiscard]] const QList<int>& history() const { return m_history; }
    [[nodiscard]] const std::optional<WifiSnapshot>& snapshot() const { return m_snapshot; }

signals:
    void changed();

private:
    void poll();
    QCoro::Task<> read();

    std::shared_ptr<WifiInfoService> m_service;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<WifiSnapshot> m_snapshot;
    QList<int> m_history;
    bool m_reading = false;
    std::unique_ptr<TimerHandle> m_timer;
};

// The transport panel: one TCP connection and one DNS query over UDP, one after the other.
class TransportViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the analyzer screen")
    Q_PROPERTY(QString tcpHost MEMBER m_tcpHost NOTIFY fieldsChanged)
    Q_PROPERTY(QString tcpPort MEMBER m_tcpPort NOTIFY fieldsChanged)
    Q_PROPERTY(QString udpHost MEMBER m_udpHost NOTIFY fieldsChanged)
    Q_PROPERTY(QString udpPort MEMBER m_udpPort NOTIFY fieldsChanged)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    // One entry per result: {protocol, ok, message, ms (absent for an input error)}.
    Q_PROPERTY(QVariantList results READ resultEntries NOTIFY changed)
    Q_PROPERTY(QString queryName READ queryName CONSTANT)

public:
    TransportViewModel(std::shared_ptr<TransportProbes> probes, QObject* parent = nullptr);
    ~TransportViewModel() override;

    void setFields(QString tcpHost, QString tcpPort, QString udpHost, QString udpPort);
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] const QList<TransportResult>& results() const { return m_results; }
    [[nodiscard]] QVariantList resultEntries() const;
    [[nodiscard]] static QString queryName() { return QLatin1String(kTransportQueryName); }

    // The summary cell of a protocol: "—" without a result, "FAIL", "OK" or "<ms> ms".
    Q_INVOKABLE QString resultValue(const QString& protocol) const;
    // The status cell: the number of results that are ok, followed by "/2 OK".
    Q_INVOKABLE QString status() const;

    Q_INVOKABLE void runTest();

signals:
    void fieldsChanged();
    void changed();
    // A test has ended, an input error's included: once per test, after its last `changed`; a test
    // dropped with its panel never ends.
    void ended();

private:
    QCoro::Task<> run(QString tcpHost, QString tcpPort, QString udpHost, QString udpPort);

    std::shared_ptr<TransportProbes> m_probes;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QString m_tcpHost = QLatin1String(kDefaultProbeHost);
    QString m_tcpPort = QStringLiteral("443");
    QString m_udpHost = QLatin1String(kDefaultProbeHost);
    QString m_udpPort = QStringLiteral("53");
    QList<TransportResult> m_results;
    bool m_running = false;
};

}  // namespace korvel
