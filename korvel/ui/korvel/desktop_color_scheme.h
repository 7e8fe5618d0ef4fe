#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>

#include <optional>

namespace korvel::ui {

// What the desktop portal's "color-scheme" value asks for: true for dark, false for light, none
// for no preference or a value this system does not know. Portals that only offer the older Read
// method wrap the value in one more variant.
[[nodiscard]] std::optional<bool> portalPrefersDark(const QVariant& value);

// The desktop's brightness, which the "system" appearance mode follows: the desktop portal's
// colour-scheme setting (read over D-Bus and followed while the app runs), else the lightness of
// the application palette's window colour.
class DesktopColorScheme final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopColorScheme)

public:
    explicit DesktopColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    [[nodiscard]] bool dark() const { return m_dark; }

signals:
    void darkChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The portal's SettingChanged(group, key, value).
    void onSettingChanged(const QDBusMessage& message);

private:
    QCoro::Task<> readPortal();
    void update();

    QDBusConnection m_bus;
    std::optional<bool> m_portalDark;
    bool m_dark = false;
};

}  // namespace korvel::ui
