#pragma once

#include "state/provider_container.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace korvel {

class Clock;
class Router;
class TimerHandle;

// One test link as the parser read it: none, or the parser's error.
struct ParsedVmessRow {
    std::optional<QString> error;
};

// Parses each link in order; a link that does not read keeps the parser's error.
[[nodiscard]] std::vector<ParsedVmessRow> parseVmessRows(const QStringList& links);

// A parse-only mock-up of the VPN home for the build's VMess test links: it never connects and
// shows the not-connected face with an empty graph, refreshed every 600 ms.
class DevQuickVmessViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the developer VMess route")
    Q_DISABLE_COPY_MOVE(DevQuickVmessViewModel)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QVariantList downSamples READ downSamples NOTIFY samplesChanged)
    Q_PROPERTY(QVariantList upSamples READ upSamples NOTIFY samplesChanged)

public:
    static constexpr int kSamples = 40;

    DevQuickVmessViewModel(ProviderContainer& container, QStringList links, QObject* parent = nullptr);
    ~DevQuickVmessViewModel() override;

    [[nodiscard]] bool connected() const { return m_connected; }
    [[nodiscard]] const QString& statusText() const { return m_statusText; }
    [[nodiscard]] QVariantList downSamples() const { return m_down; }
    [[nodiscard]] QVariantList upSamples() const { return m_up; }
    [[nodiscard]] const std::vector<ParsedVmessRow>& rows() const { return m_rows; }
    [[nodiscard]] bool ticking() const { return bool(m_ticker); }

    // The refresh square and the connect button: nothing to stop, then "Restarting…".
    Q_INVOKABLE void restart();

signals:
    void changed();
    void samplesChanged();

private:
    std::shared_ptr<Clock> m_clock;
    std::vector<ParsedVmessRow> m_rows;
    bool m_connected = false;
    QString m_statusText;
    QVariantList m_down;
    QVariantList m_up;
    std::unique_ptr<TimerHandle> m_ticker;
};

}  // namespace korvel
