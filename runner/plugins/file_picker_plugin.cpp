#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

#include <QCoroDBusPendingCall>
#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QRandomGenerator>
#include <QUrl>
#include <QVariantMap>

#include <chrono>

namespace korvel::runner::plugins {
namespace {

using namespace std::chrono_literals;

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The user may take a while to choose; a pick still open after this is treated as cancelled.
constexpr auto kPickTimeout = 30min;
constexpr uint kResponseSuccess = 0;

// Receives the portal request's one Response signal.
class PortalRequest final : public QObject {
    Q_OBJECT
public:
    PortalRequest() = default;
    Q_DISABLE_COPY_MOVE(PortalRequest)

    bool listen(QDBusConnection& bus, const QString& path)
    {
        return bus.connect(kPortal, path, kRequestInterface, QStringLiteral("Response"), this,
                           SLOT(onResponse(uint, QVariantMap)));
    }

Q_SIGNALS:
    void answered(uint response, const QVariantMap& results);

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results) { Q_EMIT answered(response, results); }
};

QCoro::Task<engine::MethodResult> pickFile(QString title)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return engine::MethodResult::error(QStringLiteral("unavailable"), QStringLiteral("no desktop session bus"));

    // The portal names the request after our token, so we can listen before asking.
    const QString token = QStringLiteral("korvel%1").arg(QRandomGenerator::global()->generate());
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expectedPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    PortalRequest request;
    request.listen(bus, expectedPath);
    auto answered = qCoro(&request, &PortalRequest::answered, kPickTimeout);

    QDBusMessage message = QDBusMessage::createMethodCall(kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                          QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                          QStringLiteral("OpenFile"));
    message << QString() << title << QVariantMap{{QStringLiteral("handle_token"), token}};
    const QDBusPendingReply<QDBusObjectPath> handle = co_await bus.asyncCall(message);
    if (handle.isError())
        co_return engine::MethodResult::error(QStringLiteral("unavailable"), handle.error().message());
    // Older portals choose the path themselves.
    if (handle.value().path() != expectedPath)
        request.listen(bus, handle.value().path());

    const auto response = co_await std::move(answered);
    if (!response || std::get<0>(*response) != kResponseSuccess)
        co_return engine::MethodResult::success();
    const QStringList uris = std::get<1>(*response).value(QStringLiteral("uris")).toStringList();
    if (uris.isEmpty())
        co_return engine::MethodResult::success();
    co_return engine::MethodResult::success(QUrl(uris.first()).toLocalFile());
}

}  // namespace

// "pickFile" (optional "title") answers the chosen file's local path, or no value when the user
// cancels; the desktop portal shows the dialog, so nothing here waits on it.
void registerFilePicker(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(
        QLatin1String(engine::channels::kFilePicker), [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            if (call.method != QLatin1String("pickFile"))
                co_return engine::MethodResult::notImplemented();
            co_return co_await pickFile(stringArgument(call, QStringLiteral("title")).value_or(QString()));
        });
}

}  // namespace korvel::runner::plugins

#include "file_picker_plugin.moc"
