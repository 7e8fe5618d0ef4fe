/*
 * Presents the installation of one owned eSIM: the page's texts, the fallback sheet with its code
 * or manual details, and the launch itself. A single listener fills m_detail and m_picture and
 * emits changed(), after which the getters work out their answers afresh from that state. The
 * ICCID is checked once, in the constructor; an invalid one gets no subscription, so the getters
 * give the not-found texts or empty values. confirm() tries the launch first, and asks for the
 * sheet only when that did not succeed.
 */
#include "features/esim/presentation/korvel_owned_esim_install_view_model.h"

#include "features/esim/application/esim_install.h"
#include "features/esim/application/esim_providers.h"
#include "features/esim/application/owned_esim_detail.h"
#include "features/esim/data/esim_geo.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/screen_record.h"

#include <QCoroTask>

namespace korvel {

namespace {

const ScreenRegistration kOwnedEsimInstallScreen{{
    .id = QStringLiteral("KorvelOwnedEsimInstall"),
    .folder = QStringLiteral("features/esim/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelOwnedEsimInstallViewModel(context.container, context.page,
                                                   context.arguments.value(QStringLiteral("iccid")).toString());
    },
}};

// Stands in for a part of the manual details that a loaded eSIM lacks. While no eSIM is loaded,
// the getters return an empty string instead.
const QString kNoValue = QStringLiteral("\u2014");

// Shared by the page and the sheet, which can pass different countries for the same eSIM; an empty
// one selects the title without a country.
QString installTitle(const QString& country)
{
    const auto& install = l10n::tr().esimLive.install;
    return country.isEmpty() ? install.title() : install.titleCountry(esimCountryName(country));
}

}  // namespace

KorvelOwnedEsimInstallViewModel::KorvelOwnedEsimInstallViewModel(ProviderContainer& container, PageHandle page,
                                                                 QString iccid, QObject* parent)
    : QObject(parent), m_page(std::move(page)), m_launcher(container.read(urlLauncherProvider)),
      m_valid(isValidIccid(iccid))
{
    // Every text it reads from the catalogue is read again in the new language, the notice of an
    // unknown ICCID's too.
    l10n::onLocaleSwitch(this, [this] { emit changed(); });
    // An unknown ICCID never reaches the back end.
    if (!m_valid)
        return;
    m_subscription = container.listen(esimDetailProvider(iccid),
                                      [this](const AsyncValue<KorvelEsim>& value) {
                                          m_detail = value;
                                          const KorvelEsim* loaded = value.latestData();
                                          // Worked out once per value, not on each read of
                                          // sheetCard(), and set before the signal so the card
                                          // matches the eSIM. It is reset when there is no data,
                                          // so no picture outlasts its eSIM.
                                          m_picture = loaded ? esimQrPicture(*loaded) : std::nullopt;
                                          emit changed();
                                      },
                                      {.fireImmediately = true});
}

KorvelOwnedEsimInstallViewModel::~KorvelOwnedEsimInstallViewModel() = default;

// The getters ask for this pointer anew each time; do not keep it past the next run of the
// listener, which replaces m_detail.
const KorvelEsim* KorvelOwnedEsimInstallViewModel::esim() const
{
    // After a failed load, or once the session changed, the old eSIM is not shown.
    return m_valid ? m_detail.latestData() : nullptr;
}

// An invalid ICCID is never loading, as nothing was requested for it, and an error ends the
// loading state even without data.
bool KorvelOwnedEsimInstallViewModel::loading() const
{
    return m_valid && !m_detail.latestData() && !m_detail.hasError();
}

QString KorvelOwnedEsimInstallViewModel::noticeTitle() const
{
    // Tested first, because m_detail is never filled for an invalid ICCID and would show no error.
    // An empty title means there is no notice.
    if (!m_valid)
        return l10n::tr().esimLive.notices.notFoundTitle();
    if (loaded() || !m_detail.hasError())
        return {};
    return esimDetailNoticeTitle(m_detail.error());
}

QString KorvelOwnedEsimInstallViewModel::noticeMessage() const
{
    const auto& notices = l10n::tr().esimLive.notices;
    if (!m_valid)
        return notices.notFoundMessage();
    if (loaded() || !m_detail.hasError())
        return {};
    switch (esimDetailNotice(m_detail.error())) {
    case EsimDetailNotice::signedOut:
        return notices.signInInstall();
    case EsimDetailNotice::notFound:
        return notices.notFoundMessage();
    case EsimDetailNotice::retryAfter:
        return notices.tooManyMoment();
    case EsimDetailNotice::connection:
        return notices.connectionGoBack();
    }
    // Reached only by a value outside the cases above; the switch has no default, so compilers can
    // warn when a new notice is not handled.
    return {};
}

QString KorvelOwnedEsimInstallViewModel::countryCode() const
{
    const KorvelEsim* loadedEsim = esim();
    if (!loadedEsim)
        return {};
    // The eSIM's own country wins, then the first of its list. With no country and the list "jp",
    // "kr" this gives "JP", whereas sheetCountry() gives an empty string.
    const QString code = loadedEsim->country
        ? *loadedEsim->country
        : (loadedEsim->countries.isEmpty() ? QString() : loadedEsim->countries.front());
    return code.trimmed().toUpper();
}

QString KorvelOwnedEsimInstallViewModel::title() const
{
    return esim() ? installTitle(countryCode()) : QString();
}

QString KorvelOwnedEsimInstallViewModel::lpa() const
{
    return esim() ? esim()->lpa.value_or(QString()) : QString();
}

QString KorvelOwnedEsimInstallViewModel::sheetCountry() const
{
    const KorvelEsim* loadedEsim = esim();
    if (!loadedEsim)
        return {};
    if (loadedEsim->country)
        return loadedEsim->country->trimmed();
    // Names a country only when the list holds exactly one, so an eSIM for several gets the
    // general title and the globe on the sheet.
    return loadedEsim->countries.size() == 1 ? loadedEsim->countries.front().trimmed() : QString();
}

QString KorvelOwnedEsimInstallViewModel::sheetFlag() const
{
    const QString country = sheetCountry();
    return country.isEmpty() ? kGlobeEmoji : esimCountryFlag(country);
}

QString KorvelOwnedEsimInstallViewModel::sheetTitle() const
{
    return esim() ? installTitle(sheetCountry()) : QString();
}

// Three outcomes: the address, a dash when the loaded eSIM has none, and an empty string when
// nothing is loaded.
QString KorvelOwnedEsimInstallViewModel::manualAddress() const
{
    return esim() ? esimManualInstall(*esim()).smdpAddress.value_or(kNoValue) : QString();
}

QString KorvelOwnedEsimInstallViewModel::manualCode() const
{
    return esim() ? esimManualInstall(*esim()).activationCode.value_or(kNoValue) : QString();
}

// The order sets the priority: an LPA string wins even when a picture came too. Without one, an
// absent picture means the manual code, while a picture that is present but null means it is
// unavailable. With nothing loaded the answer is ManualCode.
int KorvelOwnedEsimInstallViewModel::sheetCard() const
{
    if (!lpa().isEmpty())
        return LpaQr;
    if (!m_picture)
        return ManualCode;
    return m_picture->isNull() ? QrUnavailable : QrPicture;
}

void KorvelOwnedEsimInstallViewModel::back()
{
    m_page.back(QStringLiteral("/esim"));
}

void KorvelOwnedEsimInstallViewModel::confirm()
{
    const KorvelEsim* loadedEsim = esim();
    // Without a loaded eSIM nothing is launched and no signal is sent, so the sheet does not open
    // either.
    if (!loadedEsim)
        return;
    // The launch runs to its end when the page closes; only a page still shown hears of it.
    QCoro::connect(launchEsimInstall(m_launcher, *loadedEsim), this, [this](const EsimInstallLaunchResult& result) {
        if (result.launched)
            return;
        // The notice is sent only if some way of launching was tried, and before the sheet is
        // requested. With none tried, the sheet is requested without a notice.
        if (!result.tried.empty())
            emit installFallbackNotice();
        emit fallbackSheetRequested();
    });
}

}  // namespace korvel
