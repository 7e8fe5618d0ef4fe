#include "features/settings/presentation/appearance_view_model.h"

#include "features/settings/application/app_icon_controller.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/method_channel.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

namespace korvel {
namespace {

using widgets::KorvelAppIcon;

const ScreenRegistration kAppearanceScreen{{
    .id = QStringLiteral("Appearance"),
    .folder = QStringLiteral("features/settings/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new AppearanceViewModel(context.container, context.page);
    },
}};

constexpr KorvelAppIcon kIcons[] = {KorvelAppIcon::classic,    KorvelAppIcon::dark,     KorvelAppIcon::neon,
                                    KorvelAppIcon::monochrome, KorvelAppIcon::terminal, KorvelAppIcon::pride};

QString iconName(KorvelAppIcon icon)
{
    return widgets::toString(icon).section(QLatin1Char('.'), 1);
}

}  // namespace

QString appIconLabel(KorvelAppIcon icon)
{
    const QString name = iconName(icon);
    return name.left(1).toUpper() + name.mid(1);
}

QString appIconErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const widgets::AppIconUnsupportedException& e) {
        return e.toString();
    } catch (const MissingPluginException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return errorTypeName(std::current_exception());
    }
}

AppearanceViewModel::AppearanceViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page))
{
    m_currentSubscription = container.listen(currentAppIconProvider,
                                             [this](const AsyncValue<KorvelAppIcon>& value) {
                                                 m_current = value;
                                                 emit changed();
                                             },
                                             {.fireImmediately = true});
    // Watching the controller keeps it (and its last result) alive while the screen is open; the
    // provider is told of each change of the controller's state, and the same controller handed
    // over again is such a change.
    m_controllerSubscription = container.listen(appIconControllerProvider,
                                                [this](const std::shared_ptr<AppIconController>& controller) {
                                                    const bool changedState = controller == m_controller;
                                                    m_controller = controller;
                                                    if (changedState)
                                                        controllerChanged();
                                                    else
                                                        emit changed();
                                                },
                                                {.fireImmediately = true});
}

AppearanceViewModel::~AppearanceViewModel() = default;

QVariantList AppearanceViewModel::icons() const
{
    // A current icon that cannot be read marks none.
    const bool known = m_current.hasValue() && !m_current.hasError();
    QVariantList icons;
    for (const KorvelAppIcon icon : kIcons)
        icons.append(QVariantMap{{QStringLiteral("name"), iconName(icon)},
                                 {QStringLiteral("label"), appIconLabel(icon)},
                                 {QStringLiteral("selected"), known && m_current.value() == icon}});
    return icons;
}

bool AppearanceViewModel::changing() const
{
    return m_controller && m_controller->state().isLoading();
}

void AppearanceViewModel::back()
{
    m_page.back(QStringLiteral("/settings"));
}

void AppearanceViewModel::select(const QString& name)
{
    if (changing() || !m_controller)
        return;
    for (const KorvelAppIcon icon : kIcons)
        if (iconName(icon) == name)
            detach(m_controller->select(icon));
}

void AppearanceViewModel::controllerChanged()
{
    emit changed();
    const AppIconController::State& state = m_controller->state();
    if (state.isLoading())
        return;
    auto snackbar = m_container.read(snackbarQueueProvider);
    if (state.hasError()) {
        snackbar->hideCurrent();
        snackbar->show(appIconErrorText(state.error()));
    } else if (state.hasValue() && state.value()) {
        snackbar->hideCurrent();
        snackbar->show(l10n::tr().settings.appearanceChangedTo(appIconLabel(state.value()->icon)));
    }
}

}  // namespace korvel
