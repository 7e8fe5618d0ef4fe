#include "ui/korvel/korvel_theme_provider.h"

#include "ui/korvel/desktop_color_scheme.h"
#include "ui/korvel/ui_log.h"

#include <QQmlEngine>

namespace korvel::ui {

KorvelThemeProvider::KorvelThemeProvider(QObject* parent)
    : QObject(parent), m_scheme(new DesktopColorScheme(QDBusConnection::sessionBus(), this))
{
    connect(m_scheme, &DesktopColorScheme::darkChanged, this, [this] {
        emit platformDarkChanged();
        resolve();
    });
    m_tokens = KorvelTokens::resolve(prefs().mode, platformDark());
}

KorvelThemeProvider* KorvelThemeProvider::create(QQmlEngine* qmlEngine, QJSEngine* jsEngine)
{
    Q_UNUSED(jsEngine)
    return of(*qmlEngine);
}

// The engine's child, made by whichever comes first: the app root installing its controller or
// QML asking for the singleton.
KorvelThemeProvider* KorvelThemeProvider::of(QQmlEngine& engine)
{
    if (auto* existing = engine.findChild<KorvelThemeProvider*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new KorvelThemeProvider(&engine);
}

void KorvelThemeProvider::setController(KorvelThemeController* controller)
{
    if (m_controller == controller)
        return;
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller) {
        m_controllerConnection = connect(controller, &KorvelThemeController::valueChanged, this, [this] {
            emit prefsChanged();
            resolve();
        });
        if (!controller->value())
            QCoro::connect(controller->build(), this, [](const KorvelPrefs&) {});
    }
    emit controllerChanged();
    emit prefsChanged();
    resolve();
}

KorvelPrefs KorvelThemeProvider::prefs() const
{
    return m_controller ? m_controller->prefs() : KorvelPrefs{};
}

bool KorvelThemeProvider::loaded() const
{
    return m_controller && m_controller->value().has_value();
}

QString KorvelThemeProvider::mode() const
{
    return enumName(prefs().mode);
}

QString KorvelThemeProvider::tone() const
{
    return enumName(prefs().tone);
}

KorvelCopy KorvelThemeProvider::copy() const
{
    return KorvelCopy::of(prefs().tone);
}

bool KorvelThemeProvider::platformDark() const
{
    return m_scheme->dark();
}

KorvelCopy KorvelThemeProvider::copyOf(const QString& tone) const
{
    const std::optional<KorvelTone> value = enumFromName<KorvelTone>(tone);
    if (!value)
        qCWarning(lcUi) << "unknown tone" << tone;
    return KorvelCopy::of(value.value_or(KorvelTone::technical));
}

void KorvelThemeProvider::resolve()
{
    const KorvelTokens& resolved = KorvelTokens::resolve(prefs().mode, platformDark());
    if (resolved == m_tokens)
        return;
    m_tokens = resolved;
    emit tokensChanged();
}

}  // namespace korvel::ui
