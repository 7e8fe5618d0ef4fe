#include "gen/app_locale_utils.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace korvel::l10n {

namespace {

const AppLocaleInfo& info(AppLocale locale)
{
    return kAppLocaleInfos[static_cast<std::size_t>(locale)];
}

// Withdrawn language codes, written as their current codes (as the platform does for its locales).
QString currentLanguageCode(const QString& code)
{
    static const QHash<QString, QString> replaced{
        {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    return replaced.value(code, code);
}

struct ParsedTag {
    QString language;
    QString script;
    QString country;
};

std::optional<ParsedTag> parseTag(const QString& tag)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:([a-z]{2,3})|\[([^\]]+)\])(?:[_-]([A-Za-z]{4}))?(?:[_-](?:([A-Z]{2}|[0-9]{3})|\[([^\]]+)\]))?$)"));
    const QRegularExpressionMatch m = pattern.match(tag);
    if (!m.hasMatch())
        return std::nullopt;
    return ParsedTag{m.captured(1), m.captured(3), m.captured(4)};
}

// The best locale for one tag: 4 for the language, 2 for the country, 1 when the tag has no script
// and the countries are equal (both absent counts); the earlier locale wins a tie; below 2, `en`.
AppLocale bestLocale(const ParsedTag& tag)
{
    AppLocale best = AppLocale::en;
    int bestScore = -1;
    for (const AppLocale locale : AppLocaleUtils::locales()) {
        const QString language = QString::fromLatin1(info(locale).language);
        const QString country = QString::fromLatin1(info(locale).country);
        int score = 0;
        if (language == tag.language)
            score += 4;
        if (!tag.country.isEmpty() && tag.country == country)
            score += 2;
        if (tag.script.isEmpty() && tag.country == country)
            score += 1;
        if (score > bestScore) {
            best = locale;
            bestScore = score;
        }
    }
    return bestScore < 2 ? AppLocale::en : best;
}

}  // namespace

QList<AppLocale> AppLocaleUtils::locales()
{
    QList<AppLocale> all;
    for (std::size_t i = 0; i < kAppLocaleInfos.size(); ++i)
        all.append(static_cast<AppLocale>(i));
    return all;
}

QString AppLocaleUtils::toString(AppLocale locale)
{
    return QStringLiteral("AppLocale.") + QString::fromLatin1(info(locale).name);
}

QString AppLocaleUtils::languageTag(AppLocale locale)
{
    const QString language = QString::fromLatin1(info(locale).language);
    const QString country = QString::fromLatin1(info(locale).country);
    return country.isEmpty() ? language : language + QLatin1Char('-') + country;
}

QLocale AppLocaleUtils::uiLocale(AppLocale locale)
{
    return QLocale(languageTag(locale));
}

bool AppLocaleUtils::isRightToLeft(AppLocale locale)
{
    return info(locale).rightToLeft;
}

AppLocale AppLocaleUtils::findDeviceLocale(const QStringList& preferredLanguages)
{
    for (const QString& preferred : preferredLanguages) {
        QStringList parts = preferred.split(QRegularExpression(QStringLiteral("[-_]")));
        parts.front() = currentLanguageCode(parts.front());
        const QString language = parts.front();
        const std::optional<ParsedTag> tag = parseTag(parts.join(QLatin1Char('-')));
        const AppLocale match = tag ? bestLocale(*tag) : AppLocale::en;
        if (match != AppLocale::en || language == QLatin1String("en"))
            return match;
    }
    return AppLocale::en;
}

AppLocale AppLocaleUtils::findDeviceLocale()
{
    return findDeviceLocale(QLocale::system().uiLanguages());
}

}  // namespace korvel::l10n
