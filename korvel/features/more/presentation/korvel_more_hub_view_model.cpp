#include "features/more/presentation/korvel_more_hub_view_model.h"

#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/router.h"
#include "router/screen_record.h"

namespace korvel {
namespace {

const ScreenRegistration kMoreHubScreen{{
    .id = QStringLiteral("KorvelMoreHub"),
    .folder = QStringLiteral("features/more/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelMoreHubViewModel(context.container, context.router);
    },
}};

}  // namespace

KorvelMoreHubViewModel::KorvelMoreHubViewModel(ProviderContainer& container, Router& router, QObject* parent)
    : QObject(parent), m_container(container), m_router(router),
      m_subscription(
          container.listen(appPackageInfoProvider, [this](const AsyncValue<PackageInfo>&) { emit footerChanged(); }))
{
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit footerChanged(); });
}

QString KorvelMoreHubViewModel::footer() const
{
    const auto info = m_container.read(appPackageInfoProvider);
    if (!info.hasValue())
        return l10n::tr().moreHub.footerSuite();
    return l10n::tr().moreHub.footerVersion(info.value().buildNumber, info.value().version);
}

void KorvelMoreHubViewModel::open(const QString& location)
{
    m_router.push(location);
}

}  // namespace korvel
