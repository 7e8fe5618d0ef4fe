#include "features/vpn/presentation/dev_quick_vmess_view_model.h"

#include "api/shared_providers.h"
#include "features/vpn/data/dev_test_servers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/screen_record.h"
#include "share_link.h"
#include "vpn_app_settings.h"
#include "vpn_errors.h"

namespace korvel {
namespace {

const ScreenRegistration kDevQuickVmessScreen{{
    .id = QStringLiteral("DevQuickVmess"),
    .folder = QStringLiteral("features/vpn/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new DevQuickVmessViewModel(context.container,
                                          parseDevLinkList(QString::fromUtf8(settings::vpn::kDevVmessUrls)));
    },
}};

constexpr auto kTick = std::chrono::milliseconds(600);

QVariantList zeros()
{
    return QVariantList(DevQuickVmessViewModel::kSamples, QVariant(0.0));
}

}  // namespace

std::vector<ParsedVmessRow> parseVmessRows(const QStringList& links)
{
    std::vector<ParsedVmessRow> rows;
    for (const QString& link : links) {
        try {
            static_cast<void>(vpn::VmessConfig::parse(link));
            rows.push_back({});
        } catch (const vpn::FormatException& error) {
            rows.push_back({error.message()});
        }
    }
    return rows;
}

DevQuickVmessViewModel::DevQuickVmessViewModel(ProviderContainer& container, QStringList links, QObject* parent)
    : QObject(parent), m_clock(container.read(clockProvider)), m_rows(parseVmessRows(links)),
      m_statusText(l10n::tr().vpn.devVmess.initialising()), m_down(zeros()), m_up(zeros())
{
    m_ticker = m_clock->periodic(kTick, [this] {
        m_down = zeros();
        m_up = zeros();
        emit samplesChanged();
    });
    m_statusText = l10n::tr().vpn.devVmess.parseOnly();
}

DevQuickVmessViewModel::~DevQuickVmessViewModel() = default;

void DevQuickVmessViewModel::restart()
{
    m_connected = false;
    m_statusText = l10n::tr().vpn.devVmess.restarting();
    emit changed();
}

}  // namespace korvel
