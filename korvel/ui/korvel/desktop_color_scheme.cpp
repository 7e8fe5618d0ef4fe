#include "ui/korvel/desktop_color_scheme.h"

#include "ui/korvel/ui_log.h"

#include <QCoroDBusPendingCall>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace korvel::ui {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr int kCallTimeoutMs = 5000;

bool paletteIsDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace

std::optional<bool> portalPrefersDark(const QVariant& value)
{
    QVariant inner = value;
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = qvariant_cast<QDBusVariant>(inner).variant();
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    switch (scheme) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_dark(paletteIsDark())
{
    qApp->installEventFilter(this);
    if (!m_bus.isConnected()) {
        qCDebug(lcUi) << "no session bus; the palette decides the brightness";
        return;
    }
    if (!m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QDBusMessage)))) {
        qCDebug(lcUi) << "cannot follow the desktop portal's settings:" << m_bus.lastError().message();
    }
    QCoro::connect(readPortal(), this, [] {});
}

QCoro::Task<> DesktopColorScheme::readPortal()
{
    QPointer<DesktopColorScheme> self(this);
    QDBusConnection bus = m_bus;
    QDBusMessage reply;
    // ReadOne answers the value itself; portals before version 2 only have Read.
    for (const char* method : {"ReadOne", "Read"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QString::fromLatin1(method));
        call << kGroup << kKey;
        const QDBusPendingCall pending = bus.asyncCall(call, kCallTimeoutMs);
        reply = co_await pending;
        if (!self)
            co_return;
        if (reply.type() == QDBusMessage::ReplyMessage)
            break;
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcUi) << "the desktop portal gave no colour scheme:" << reply.errorMessage();
        co_return;
    }
    m_portalDark = portalPrefersDark(reply.arguments().constFirst());
    update();
}

void DesktopColorScheme::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3 || arguments[0].toString() != kGroup || arguments[1].toString() != kKey)
        return;
    m_portalDark = portalPrefersDark(arguments[2]);
    update();
}

bool DesktopColorScheme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        update();
    return QObject::eventFilter(watched, event);
}

void DesktopColorScheme::update()
{
    const bool dark = m_portalDark.value_or(paletteIsDark());
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

}  // namespace korvel::ui
