#include "gen/translation_provider.h"

#include "gen/app_locale_utils.h"
#include "gen/locale_settings.h"

namespace korvel::l10n {

TranslationProvider::TranslationProvider(LocaleSettings& settings, QObject* parent)
    : TranslationGroups(parent), m_settings(settings)
{
    connect(&m_settings, &LocaleSettings::treeChanged, this, &TranslationGroups::treeChanged);
}

TranslationProvider* TranslationProvider::create(QQmlEngine* /*engine*/, QJSEngine* /*scriptEngine*/)
{
    static TranslationProvider provider(LocaleSettings::instance());
    QJSEngine::setObjectOwnership(&provider, QJSEngine::CppOwnership);
    return &provider;
}

QString TranslationProvider::languageTag() const
{
    return AppLocaleUtils::languageTag(m_settings.tree().meta().locale);
}

QLocale TranslationProvider::uiLocale() const
{
    return AppLocaleUtils::uiLocale(m_settings.tree().meta().locale);
}

bool TranslationProvider::rightToLeft() const
{
    return AppLocaleUtils::isRightToLeft(m_settings.tree().meta().locale);
}

Qt::LayoutDirection TranslationProvider::layoutDirection() const
{
    return rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

TrRoot* TranslationProvider::currentQml() const
{
    return m_settings.tree().qml();
}

}  // namespace korvel::l10n
