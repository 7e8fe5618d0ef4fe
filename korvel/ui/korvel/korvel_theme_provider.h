#pragma once

#include "ui/korvel/korvel_copy.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_tokens.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace korvel::ui {

class DesktopColorScheme;

// The QML face of the appearance state, one per QML engine: the theme controller that the app
// root installs, and what the frames and screens read from it — the preferences (the default
// (system, technical) until a controller has loaded them), the colour set they resolve to with
// the desktop's brightness, and the copy deck of the tone. `tokensChanged` fires only when the
// resolved set's mode changes.
class KorvelThemeProvider final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(KorvelThemeProvider)
    Q_PROPERTY(
        korvel::ui::KorvelThemeController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY prefsChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY prefsChanged)
    Q_PROPERTY(QString tone READ tone NOTIFY prefsChanged)
    Q_PROPERTY(korvel::ui::KorvelCopy copy READ copy NOTIFY prefsChanged)
    Q_PROPERTY(bool platformDark READ platformDark NOTIFY platformDarkChanged)
    Q_PROPERTY(korvel::ui::KorvelTokens tokens READ tokens NOTIFY tokensChanged)
    // The light set in either mode, for what stays white in the dark mode too (a QR code's card).
    Q_PROPERTY(korvel::ui::KorvelTokens lightTokens READ lightTokens CONSTANT)

public:
    static KorvelThemeProvider* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    // The instance of `engine`, for the app root to install its controller.
    [[nodiscard]] static KorvelThemeProvider* of(QQmlEngine& engine);

    [[nodiscard]] KorvelThemeController* controller() const { return m_controller; }
    // Installs the run's controller and loads its preferences when it has none yet.
    void setController(KorvelThemeController* controller);

    [[nodiscard]] KorvelPrefs prefs() const;
    [[nodiscard]] bool loaded() const;
    [[nodiscard]] QString mode() const;
    [[nodiscard]] QString tone() const;
    [[nodiscard]] KorvelCopy copy() const;
    [[nodiscard]] bool platformDark() const;
    [[nodiscard]] const KorvelTokens& tokens() const { return m_tokens; }
    [[nodiscard]] static const KorvelTokens& lightTokens() { return KorvelTokens::light(); }

    // The copy deck of a tone named by its stored form ("editorial", "technical", "bold").
    Q_INVOKABLE [[nodiscard]] korvel::ui::KorvelCopy copyOf(const QString& tone) const;

signals:
    void controllerChanged();
    void prefsChanged();
    void platformDarkChanged();
    void tokensChanged();

private:
    // Made only through `of`, so QML takes its singleton from there too.
    explicit KorvelThemeProvider(QObject* parent);

    void resolve();

    DesktopColorScheme* m_scheme;
    QPointer<KorvelThemeController> m_controller;
    QMetaObject::Connection m_controllerConnection;
    KorvelTokens m_tokens;
};

}  // namespace korvel::ui
