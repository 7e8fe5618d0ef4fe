#include "features/esim/data/esim_geo.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace korvel {

namespace {

bool isLetter(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isTwoLetters(const QString& code)
{
    return code.size() == 2 && isLetter(code[0]) && isLetter(code[1]);
}

// The country part of a normalised code: "GB-SCT" becomes "GB".
QString countryPart(const QString& normalised)
{
    return normalised.size() > 2 && normalised[2] == QLatin1Char('-') ? normalised.left(2) : normalised;
}

// The region one of whose aliases is `name` in lower case. A catalogue names a region on every
// plan, nearly always in ASCII: such a name is matched without making a lower-case copy.
std::optional<EsimRegion> regionWithAlias(QStringView name)
{
    const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QString lowered = ascii ? QString() : name.toString().toLower();
    for (const EsimRegion& region : esimRegions())
        for (const QString& alias : region.aliases)
            if (ascii ? name.compare(alias, Qt::CaseInsensitive) == 0 : lowered == alias)
                return region;
    return std::nullopt;
}

}  // namespace

const std::vector<EsimRegion>& esimRegions()
{
    static const std::vector<EsimRegion> regions{
        {QStringLiteral("europe"), QStringLiteral("Europe"), QStringLiteral("\U0001F30D"), {QStringLiteral("europe")}},
        {QStringLiteral("asia"), QStringLiteral("Asia"), QStringLiteral("\U0001F30F"), {QStringLiteral("asia")}},
        {QStringLiteral("americas"),
         QStringLiteral("Americas"),
         QStringLiteral("\U0001F30E"),
         {QStringLiteral("americas"), QStringLiteral("america")}},
        {QStringLiteral("oceania"),
         QStringLiteral("Oceania"),
         QStringLiteral("\U0001F30F"),
         {QStringLiteral("oceania"), QStringLiteral("australia")}},
        {QStringLiteral("africa"), QStringLiteral("Africa"), QStringLiteral("\U0001F30D"), {QStringLiteral("africa")}},
        {QStringLiteral("global"), QStringLiteral("Global"), QStringLiteral("\U0001F310"), {QStringLiteral("global")}},
    };
    return regions;
}

const QHash<QString, QString>& esimRegionBadges()
{
    // The Americas take their badge from their countries.
    static const QHash<QString, QString> badges{
        {QStringLiteral("europe"), QStringLiteral("EU")},     {QStringLiteral("asia"), QStringLiteral("ASIA")},
        {QStringLiteral("oceania"), QStringLiteral("OC")},    {QStringLiteral("africa"), QStringLiteral("AF")},
        {QStringLiteral("global"), QStringLiteral("GLOBAL")},
    };
    return badges;
}

const QHash<QString, QString>& esimCountryBadges()
{
    static const QHash<QString, QString> badges{
        {QStringLiteral("AL"), QStringLiteral("EU")},   {QStringLiteral("AT"), QStringLiteral("EU")},
        {QStringLiteral("BA"), QStringLiteral("EU")},   {QStringLiteral("BE"), QStringLiteral("EU")},
        {QStringLiteral("BG"), QStringLiteral("EU")},   {QStringLiteral("BY"), QStringLiteral("EU")},
        {QStringLiteral("CH"), QStringLiteral("EU")},   {QStringLiteral("CY"), QStringLiteral("EU")},
        {QStringLiteral("CZ"), QStringLiteral("EU")},   {QStringLiteral("DE"), QStringLiteral("EU")},
        {QStringLiteral("DK"), QStringLiteral("EU")},   {QStringLiteral("EE"), QStringLiteral("EU")},
        {QStringLiteral("ES"), QStringLiteral("EU")},   {QStringLiteral("FI"), QStringLiteral("EU")},
        {QStringLiteral("FR"), QStringLiteral("EU")},   {QStringLiteral("GB"), QStringLiteral("EU")},
        {QStringLiteral("GR"), QStringLiteral("EU")},   {QStringLiteral("HR"), QStringLiteral("EU")},
        {QStringLiteral("HU"), QStringLiteral("EU")},   {QStringLiteral("IE"), QStringLiteral("EU")},
        {QStringLiteral("IS"), QStringLiteral("EU")},   {QStringLiteral("IT"), QStringLiteral("EU")},
        {QStringLiteral("LI"), QStringLiteral("EU")},   {QStringLiteral("LT"), QStringLiteral("EU")},
        {QStringLiteral("LU"), QStringLiteral("EU")},   {QStringLiteral("LV"), QStringLiteral("EU")},
        {QStringLiteral("MD"), QStringLiteral("EU")},   {QStringLiteral("ME"), QStringLiteral("EU")},
        {QStringLiteral("MK"), QStringLiteral("EU")},   {QStringLiteral("MT"), QStringLiteral("EU")},
        {QStringLiteral("NL"), QStringLiteral("EU")},   {QStringLiteral("NO"), QStringLiteral("EU")},
        {QStringLiteral("PL"), QStringLiteral("EU")},   {QStringLiteral("PT"), QStringLiteral("EU")},
        {QStringLiteral("RO"), QStringLiteral("EU")},   {QStringLiteral("RS"), QStringLiteral("EU")},
        {QStringLiteral("RU"), QStringLiteral("EU")},   {QStringLiteral("SE"), QStringLiteral("EU")},
        {QStringLiteral("SI"), QStringLiteral("EU")},   {QStringLiteral("SK"), QStringLiteral("EU")},
        {QStringLiteral("SM"), QStringLiteral("EU")},   {QStringLiteral("UA"), QStringLiteral("EU")},
        {QStringLiteral("VA"), QStringLiteral("EU")},   {QStringLiteral("TR"), QStringLiteral("EU")},
        {QStringLiteral("AE"), QStringLiteral("ME")},   {QStringLiteral("BH"), QStringLiteral("ME")},
        {QStringLiteral("IL"), QStringLiteral("ME")},   {QStringLiteral("IQ"), QStringLiteral("ME")},
        {QStringLiteral("JO"), QStringLiteral("ME")},   {QStringLiteral("KW"), QStringLiteral("ME")},
        {QStringLiteral("LB"), QStringLiteral("ME")},   {QStringLiteral("OM"), QStringLiteral("ME")},
        {QStringLiteral("QA"), QStringLiteral("ME")},   {QStringLiteral("SA"), QStringLiteral("ME")},
        {QStringLiteral("AM"), QStringLiteral("ASIA")}, {QStringLiteral("AZ"), QStringLiteral("ASIA")},
        {QStringLiteral("BD"), QStringLiteral("ASIA")}, {QStringLiteral("BN"), QStringLiteral("ASIA")},
        {QStringLiteral("BT"), QStringLiteral("ASIA")}, {QStringLiteral("CN"), QStringLiteral("ASIA")},
        {QStringLiteral("GE"), QStringLiteral("ASIA")}, {QStringLiteral("HK"), QStringLiteral("ASIA")},
        {QStringLiteral("ID"), QStringLiteral("ASIA")}, {QStringLiteral("IN"), QStringLiteral("ASIA")},
        {QStringLiteral("JP"), QStringLiteral("ASIA")}, {QStringLiteral("KG"), QStringLiteral("ASIA")},
        {QStringLiteral("KH"), QStringLiteral("ASIA")}, {QStringLiteral("KR"), QStringLiteral("ASIA")},
        {QStringLiteral("KZ"), QStringLiteral("ASIA")}, {QStringLiteral("LA"), QStringLiteral("ASIA")},
        {QStringLiteral("LK"), QStringLiteral("ASIA")}, {QStringLiteral("MM"), QStringLiteral("ASIA")},
        {QStringLiteral("MN"), QStringLiteral("ASIA")}, {QStringLiteral("MO"), QStringLiteral("ASIA")},
        {QStringLiteral("MV"), QStringLiteral("ASIA")}, {QStringLiteral("MY"), QStringLiteral("ASIA")},
        {QStringLiteral("NP"), QStringLiteral("ASIA")}, {QStringLiteral("PH"), QStringLiteral("ASIA")},
        {QStringLiteral("PK"), QStringLiteral("ASIA")}, {QStringLiteral("SG"), QStringLiteral("ASIA")},
        {QStringLiteral("TH"), QStringLiteral("ASIA")}, {QStringLiteral("TJ"), QStringLiteral("ASIA")},
        {QStringLiteral("TM"), QStringLiteral("ASIA")}, {QStringLiteral("TW"), QStringLiteral("ASIA")},
        {QStringLiteral("UZ"), QStringLiteral("ASIA")}, {QStringLiteral("VN"), QStringLiteral("ASIA")},
        {QStringLiteral("DZ"), QStringLiteral("AF")},   {QStringLiteral("EG"), QStringLiteral("AF")},
        {QStringLiteral("KE"), QStringLiteral("AF")},   {QStringLiteral("MA"), QStringLiteral("AF")},
        {QStringLiteral("NG"), QStringLiteral("AF")},   {QStringLiteral("TN"), QStringLiteral("AF")},
        {QStringLiteral("ZA"), QStringLiteral("AF")},   {QStringLiteral("US"), QStringLiteral("NA")},
        {QStringLiteral("CA"), QStringLiteral("NA")},   {QStringLiteral("MX"), QStringLiteral("NA")},
        {QStringLiteral("CR"), QStringLiteral("NA")},   {QStringLiteral("PA"), QStringLiteral("NA")},
        {QStringLiteral("GT"), QStringLiteral("NA")},   {QStringLiteral("DO"), QStringLiteral("NA")},
        {QStringLiteral("PR"), QStringLiteral("NA")},   {QStringLiteral("VI"), QStringLiteral("NA")},
        {QStringLiteral("JM"), QStringLiteral("NA")},   {QStringLiteral("AR"), QStringLiteral("SA")},
        {QStringLiteral("BR"), QStringLiteral("SA")},   {QStringLiteral("CL"), QStringLiteral("SA")},
        {QStringLiteral("CO"), QStringLiteral("SA")},   {QStringLiteral("PE"), QStringLiteral("SA")},
        {QStringLiteral("UY"), QStringLiteral("SA")},   {QStringLiteral("EC"), QStringLiteral("SA")},
        {QStringLiteral("BO"), QStringLiteral("SA")},   {QStringLiteral("PY"), QStringLiteral("SA")},
        {QStringLiteral("VE"), QStringLiteral("SA")},   {QStringLiteral("AU"), QStringLiteral("OC")},
        {QStringLiteral("NZ"), QStringLiteral("OC")},   {QStringLiteral("FJ"), QStringLiteral("OC")},
        {QStringLiteral("PG"), QStringLiteral("OC")},
    };
    return badges;
}

const QHash<QString, QString>& esimTerritorySovereigns()
{
    static const QHash<QString, QString> sovereigns{
        {QStringLiteral("PR"), QStringLiteral("US")}, {QStringLiteral("VI"), QStringLiteral("US")},
        {QStringLiteral("GU"), QStringLiteral("US")}, {QStringLiteral("AS"), QStringLiteral("US")},
        {QStringLiteral("MP"), QStringLiteral("US")}, {QStringLiteral("UM"), QStringLiteral("US")},
        {QStringLiteral("GI"), QStringLiteral("GB")}, {QStringLiteral("BM"), QStringLiteral("GB")},
        {QStringLiteral("KY"), QStringLiteral("GB")}, {QStringLiteral("VG"), QStringLiteral("GB")},
        {QStringLiteral("TC"), QStringLiteral("GB")}, {QStringLiteral("AI"), QStringLiteral("GB")},
        {QStringLiteral("MS"), QStringLiteral("GB")}, {QStringLiteral("FK"), QStringLiteral("GB")},
        {QStringLiteral("JE"), QStringLiteral("GB")}, {QStringLiteral("GG"), QStringLiteral("GB")},
        {QStringLiteral("IM"), QStringLiteral("GB")}, {QStringLiteral("GF"), QStringLiteral("FR")},
        {QStringLiteral("GP"), QStringLiteral("FR")}, {QStringLiteral("MQ"), QStringLiteral("FR")},
        {QStringLiteral("RE"), QStringLiteral("FR")}, {QStringLiteral("YT"), QStringLiteral("FR")},
        {QStringLiteral("PF"), QStringLiteral("FR")}, {QStringLiteral("NC"), QStringLiteral("FR")},
        {QStringLiteral("WF"), QStringLiteral("FR")}, {QStringLiteral("PM"), QStringLiteral("FR")},
        {QStringLiteral("BL"), QStringLiteral("FR")}, {QStringLiteral("MF"), QStringLiteral("FR")},
        {QStringLiteral("AW"), QStringLiteral("NL")}, {QStringLiteral("CW"), QStringLiteral("NL")},
        {QStringLiteral("SX"), QStringLiteral("NL")}, {QStringLiteral("BQ"), QStringLiteral("NL")},
        {QStringLiteral("GL"), QStringLiteral("DK")}, {QStringLiteral("FO"), QStringLiteral("DK")},
        {QStringLiteral("CK"), QStringLiteral("NZ")}, {QStringLiteral("NU"), QStringLiteral("NZ")},
        {QStringLiteral("TK"), QStringLiteral("NZ")}, {QStringLiteral("CX"), QStringLiteral("AU")},
        {QStringLiteral("CC"), QStringLiteral("AU")}, {QStringLiteral("NF"), QStringLiteral("AU")},
    };
    return sovereigns;
}

const QHash<QString, QString>& esimCountryNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("AD"), QStringLiteral("Andorra")},
        {QStringLiteral("AE"), QStringLiteral("United Arab Emirates")},
        {QStringLiteral("AF"), QStringLiteral("Afghanistan")},
        {QStringLiteral("AG"), QStringLiteral("Antigua & Barbuda")},
        {QStringLiteral("AI"), QStringLiteral("Anguilla")},
        {QStringLiteral("AL"), QStringLiteral("Albania")},
        {QStringLiteral("AM"), QStringLiteral("Armenia")},
        {QStringLiteral("AO"), QStringLiteral("Angola")},
        {QStringLiteral("AQ"), QStringLiteral("Antarctica")},
        {QStringLiteral("AR"), QStringLiteral("Argentina")},
        {QStringLiteral("AS"), QStringLiteral("American Samoa")},
        {QStringLiteral("AT"), QStringLiteral("Austria")},
        {QStringLiteral("AU"), QStringLiteral("Australia")},
        {QStringLiteral("AW"), QStringLiteral("Aruba")},
        {QStringLiteral("AX"), QStringLiteral("Åland Islands")},
        {QStringLiteral("AZ"), QStringLiteral("Azerbaijan")},
        {QStringLiteral("BA"), QStringLiteral("Bosnia & Herzegovina")},
        {QStringLiteral("BB"), QStringLiteral("Barbados")},
        {QStringLiteral("BD"), QStringLiteral("Bangladesh")},
        {QStringLiteral("BE"), QStringLiteral("Belgium")},
        {QStringLiteral("BF"), QStringLiteral("Burkina Faso")},
        {QStringLiteral("BG"), QStringLiteral("Bulgaria")},
        {QStringLiteral("BH"), QStringLiteral("Bahrain")},
        {QStringLiteral("BI"), QStringLiteral("Burundi")},
        {QStringLiteral("BJ"), QStringLiteral("Benin")},
        {QStringLiteral("BL"), QStringLiteral("Saint Barthélemy")},
        {QStringLiteral("BM"), QStringLiteral("Bermuda")},
        {QStringLiteral("BN"), QStringLiteral("Brunei")},
        {QStringLiteral("BO"), QStringLiteral("Bolivia")},
        {QStringLiteral("BQ"), QStringLiteral("Caribbean Netherlands")},
        {QStringLiteral("BR"), QStringLiteral("Brazil")},
        {QStringLiteral("BS"), QStringLiteral("Bahamas")},
        {QStringLiteral("BT"), QStringLiteral("Bhutan")},
        {QStringLiteral("BV"), QStringLiteral("Bouvet Island")},
        {QStringLiteral("BW"), QStringLiteral("Botswana")},
        {QStringLiteral("BY"), QStringLiteral("Belarus")},
        {QStringLiteral("BZ"), QStringLiteral("Belize")},
        {QStringLiteral("CA"), QStringLiteral("Canada")},
        {QStringLiteral("CC"), QStringLiteral("Cocos (Keeling) Islands")},
        {QStringLiteral("CD"), QStringLiteral("DR Congo")},
        {QStringLiteral("CF"), QStringLiteral("Central African Republic")},
        {QStringLiteral("CG"), QStringLiteral("Republic of the Congo")},
        {QStringLiteral("CH"), QStringLiteral("Switzerland")},
        {QStringLiteral("CI"), QStringLiteral("Côte d'Ivoire")},
        {QStringLiteral("CK"), QStringLiteral("Cook Islands")},
        {QStringLiteral("CL"), QStringLiteral("Chile")},
        {QStringLiteral("CM"), QStringLiteral("Cameroon")},
        {QStringLiteral("CN"), QStringLiteral("China")},
        {QStringLiteral("CO"), QStringLiteral("Colombia")},
        {QStringLiteral("CR"), QStringLiteral("Costa Rica")},
        {QStringLiteral("CU"), QStringLiteral("Cuba")},
        {QStringLiteral("CV"), QStringLiteral("Cabo Verde")},
        {QStringLiteral("CW"), QStringLiteral("Curaçao")},
        {QStringLiteral("CX"), QStringLiteral("Christmas Island")},
        {QStringLiteral("CY"), QStringLiteral("Cyprus")},
        {QStringLiteral("CZ"), QStringLiteral("Czechia")},
        {QStringLiteral("DE"), QStringLiteral("Germany")},
        {QStringLiteral("DJ"), QStringLiteral("Djibouti")},
        {QStringLiteral("DK"), QStringLiteral("Denmark")},
        {QStringLiteral("DM"), QStringLiteral("Dominica")},
        {QStringLiteral("DO"), QStringLiteral("Dominican Republic")},
        {QStringLiteral("DZ"), QStringLiteral("Algeria")},
        {QStringLiteral("EC"), QStringLiteral("Ecuador")},
        {QStringLiteral("EE"), QStringLiteral("Estonia")},
        {QStringLiteral("EG"), QStringLiteral("Egypt")},
        {QStringLiteral("EH"), QStringLiteral("Western Sahara")},
        {QStringLiteral("ER"), QStringLiteral("Eritrea")},
        {QStringLiteral("ES"), QStringLiteral("Spain")},
        {QStringLiteral("ET"), QStringLiteral("Ethiopia")},
        {QStringLiteral("FI"), QStringLiteral("Finland")},
        {QStringLiteral("FJ"), QStringLiteral("Fiji")},
        {QStringLiteral("FK"), QStringLiteral("Falkland Islands")},
        {QStringLiteral("FM"), QStringLiteral("Micronesia")},
        {QStringLiteral("FO"), QStringLiteral("Faroe Islands")},
        {QStringLiteral("FR"), QStringLiteral("France")},
        {QStringLiteral("GA"), QStringLiteral("Gabon")},
        {QStringLiteral("GB"), QStringLiteral("United Kingdom")},
        {QStringLiteral("GD"), QStringLiteral("Grenada")},
        {QStringLiteral("GE"), QStringLiteral("Georgia")},
        {QStringLiteral("GF"), QStringLiteral("French Guiana")},
        {QStringLiteral("GG"), QStringLiteral("Guernsey")},
        {QStringLiteral("GH"), QStringLiteral("Ghana")},
        {QStringLiteral("GI"), QStringLiteral("Gibraltar")},
        {QStringLiteral("GL"), QStringLiteral("Greenland")},
        {QStringLiteral("GM"), QStringLiteral("Gambia")},
        {QStringLiteral("GN"), QStringLiteral("Guinea")},
        {QStringLiteral("GP"), QStringLiteral("Guadeloupe")},
        {QStringLiteral("GQ"), QStringLiteral("Equatorial Guinea")},
        {QStringLiteral("GR"), QStringLiteral("Greece")},
        {QStringLiteral("GS"), QStringLiteral("South Georgia & South Sandwich Islands")},
        {QStringLiteral("GT"), QStringLiteral("Guatemala")},
        {QStringLiteral("GU"), QStringLiteral("Guam")},
        {QStringLiteral("GW"), QStringLiteral("Guinea-Bissau")},
        {QStringLiteral("GY"), QStringLiteral("Guyana")},
        {QStringLiteral("HK"), QStringLiteral("Hong Kong")},
        {QStringLiteral("HM"), QStringLiteral("Heard & McDonald Islands")},
        {QStringLiteral("HN"), QStringLiteral("Honduras")},
        {QStringLiteral("HR"), QStringLiteral("Croatia")},
        {QStringLiteral("HT"), QStringLiteral("Haiti")},
        {QStringLiteral("HU"), QStringLiteral("Hungary")},
        {QStringLiteral("ID"), QStringLiteral("Indonesia")},
        {QStringLiteral("IE"), QStringLiteral("Ireland")},
        {QStringLiteral("IL"), QStringLiteral("Israel")},
        {QStringLiteral("IM"), QStringLiteral("Isle of Man")},
        {QStringLiteral("IN"), QStringLiteral("India")},
        {QStringLiteral("IO"), QStringLiteral("British Indian Ocean Territory")},
        {QStringLiteral("IQ"), QStringLiteral("Iraq")},
        {QStringLiteral("IR"), QStringLiteral("Iran")},
        {QStringLiteral("IS"), QStringLiteral("Iceland")},
        {QStringLiteral("IT"), QStringLiteral("Italy")},
        {QStringLiteral("JE"), QStringLiteral("Jersey")},
        {QStringLiteral("JM"), QStringLiteral("Jamaica")},
        {QStringLiteral("JO"), QStringLiteral("Jordan")},
        {QStringLiteral("JP"), QStringLiteral("Japan")},
        {QStringLiteral("KE"), QStringLiteral("Kenya")},
        {QStringLiteral("KG"), QStringLiteral("Kyrgyzstan")},
        {QStringLiteral("KH"), QStringLiteral("Cambodia")},
        {QStringLiteral("KI"), QStringLiteral("Kiribati")},
        {QStringLiteral("KM"), QStringLiteral("Comoros")},
        {QStringLiteral("KN"), QStringLiteral("Saint Kitts & Nevis")},
        {QStringLiteral("KP"), QStringLiteral("North Korea")},
        {QStringLiteral("KR"), QStringLiteral("South Korea")},
        {QStringLiteral("KW"), QStringLiteral("Kuwait")},
        {QStringLiteral("KY"), QStringLiteral("Cayman Islands")},
        {QStringLiteral("KZ"), QStringLiteral("Kazakhstan")},
        {QStringLiteral("LA"), QStringLiteral("Laos")},
        {QStringLiteral("LB"), QStringLiteral("Lebanon")},
        {QStringLiteral("LC"), QStringLiteral("Saint Lucia")},
        {QStringLiteral("LI"), QStringLiteral("Liechtenstein")},
        {QStringLiteral("LK"), QStringLiteral("Sri Lanka")},
        {QStringLiteral("LR"), QStringLiteral("Liberia")},
        {QStringLiteral("LS"), QStringLiteral("Lesotho")},
        {QStringLiteral("LT"), QStringLiteral("Lithuania")},
        {QStringLiteral("LU"), QStringLiteral("Luxembourg")},
        {QStringLiteral("LV"), QStringLiteral("Latvia")},
        {QStringLiteral("LY"), QStringLiteral("Libya")},
        {QStringLiteral("MA"), QStringLiteral("Morocco")},
        {QStringLiteral("MC"), QStringLiteral("Monaco")},
        {QStringLiteral("MD"), QStringLiteral("Moldova")},
        {QStringLiteral("ME"), QStringLiteral("Montenegro")},
        {QStringLiteral("MF"), QStringLiteral("Saint Martin")},
        {QStringLiteral("MG"), QStringLiteral("Madagascar")},
        {QStringLiteral("MH"), QStringLiteral("Marshall Islands")},
        {QStringLiteral("MK"), QStringLiteral("North Macedonia")},
        {QStringLiteral("ML"), QStringLiteral("Mali")},
        {QStringLiteral("MM"), QStringLiteral("Myanmar")},
        {QStringLiteral("MN"), QStringLiteral("Mongolia")},
        {QStringLiteral("MO"), QStringLiteral("Macau")},
        {QStringLiteral("MP"), QStringLiteral("Northern Mariana Islands")},
        {QStringLiteral("MQ"), QStringLiteral("Martinique")},
        {QStringLiteral("MR"), QStringLiteral("Mauritania")},
        {QStringLiteral("MS"), QStringLiteral("Montserrat")},
        {QStringLiteral("MT"), QStringLiteral("Malta")},
        {QStringLiteral("MU"), QStringLiteral("Mauritius")},
        {QStringLiteral("MV"), QStringLiteral("Maldives")},
        {QStringLiteral("MW"), QStringLiteral("Malawi")},
        {QStringLiteral("MX"), QStringLiteral("Mexico")},
        {QStringLiteral("MY"), QStringLiteral("Malaysia")},
        {QStringLiteral("MZ"), QStringLiteral("Mozambique")},
        {QStringLiteral("NA"), QStringLiteral("Namibia")},
        {QStringLiteral("NC"), QStringLiteral("New Caledonia")},
        {QStringLiteral("NE"), QStringLiteral("Niger")},
        {QStringLiteral("NF"), QStringLiteral("Norfolk Island")},
        {QStringLiteral("NG"), QStringLiteral("Nigeria")},
        {QStringLiteral("NI"), QStringLiteral("Nicaragua")},
        {QStringLiteral("NL"), QStringLiteral("Netherlands")},
        {QStringLiteral("NO"), QStringLiteral("Norway")},
        {QStringLiteral("NP"), QStringLiteral("Nepal")},
        {QStringLiteral("NR"), QStringLiteral("Nauru")},
        {QStringLiteral("NU"), QStringLiteral("Niue")},
        {QStringLiteral("NZ"), QStringLiteral("New Zealand")},
        {QStringLiteral("OM"), QStringLiteral("Oman")},
        {QStringLiteral("PA"), QStringLiteral("Panama")},
        {QStringLiteral("PE"), QStringLiteral("Peru")},
        {QStringLiteral("PF"), QStringLiteral("French Polynesia")},
        {QStringLiteral("PG"), QStringLiteral("Papua New Guinea")},
        {QStringLiteral("PH"), QStringLiteral("Philippines")},
        {QStringLiteral("PK"), QStringLiteral("Pakistan")},
        {QStringLiteral("PL"), QStringLiteral("Poland")},
        {QStringLiteral("PM"), QStringLiteral("Saint Pierre & Miquelon")},
        {QStringLiteral("PN"), QStringLiteral("Pitcairn Islands")},
        {QStringLiteral("PR"), QStringLiteral("Puerto Rico")},
        {QStringLiteral("PS"), QStringLiteral("Palestine")},
        {QStringLiteral("PT"), QStringLiteral("Portugal")},
        {QStringLiteral("PW"), QStringLiteral("Palau")},
        {QStringLiteral("PY"), QStringLiteral("Paraguay")},
        {QStringLiteral("QA"), QStringLiteral("Qatar")},
        {QStringLiteral("RE"), QStringLiteral("Réunion")},
        {QStringLiteral("RO"), QStringLiteral("Romania")},
        {QStringLiteral("RS"), QStringLiteral("Serbia")},
        {QStringLiteral("RU"), QStringLiteral("Russia")},
        {QStringLiteral("RW"), QStringLiteral("Rwanda")},
        {QStringLiteral("SA"), QStringLiteral("Saudi Arabia")},
        {QStringLiteral("SB"), QStringLiteral("Solomon Islands")},
        {QStringLiteral("SC"), QStringLiteral("Seychelles")},
        {QStringLiteral("SD"), QStringLiteral("Sudan")},
        {QStringLiteral("SE"), QStringLiteral("Sweden")},
        {QStringLiteral("SG"), QStringLiteral("Singapore")},
        {QStringLiteral("SH"), QStringLiteral("Saint Helena")},
        {QStringLiteral("SI"), QStringLiteral("Slovenia")},
        {QStringLiteral("SJ"), QStringLiteral("Svalbard & Jan Mayen")},
        {QStringLiteral("SK"), QStringLiteral("Slovakia")},
        {QStringLiteral("SL"), QStringLiteral("Sierra Leone")},
        {QStringLiteral("SM"), QStringLiteral("San Marino")},
        {QStringLiteral("SN"), QStringLiteral("Senegal")},
        {QStringLiteral("SO"), QStringLiteral("Somalia")},
        {QStringLiteral("SR"), QStringLiteral("Suriname")},
        {QStringLiteral("SS"), QStringLiteral("South Sudan")},
        {QStringLiteral("ST"), QStringLiteral("São Tomé & Príncipe")},
        {QStringLiteral("SV"), QStringLiteral("El Salvador")},
        {QStringLiteral("SX"), QStringLiteral("Sint Maarten")},
        {QStringLiteral("SY"), QStringLiteral("Syria")},
        {QStringLiteral("SZ"), QStringLiteral("Eswatini")},
        {QStringLiteral("TC"), QStringLiteral("Turks & Caicos Islands")},
        {QStringLiteral("TD"), QStringLiteral("Chad")},
        {QStringLiteral("TF"), QStringLiteral("French Southern Territories")},
        {QStringLiteral("TG"), QStringLiteral("Togo")},
        {QStringLiteral("TH"), QStringLiteral("Thailand")},
        {QStringLiteral("TJ"), QStringLiteral("Tajikistan")},
        {QStringLiteral("TK"), QStringLiteral("Tokelau")},
        {QStringLiteral("TL"), QStringLiteral("Timor-Leste")},
        {QStringLiteral("TM"), QStringLiteral("Turkmenistan")},
        {QStringLiteral("TN"), QStringLiteral("Tunisia")},
        {QStringLiteral("TO"), QStringLiteral("Tonga")},
        {QStringLiteral("TR"), QStringLiteral("Türkiye")},
        {QStringLiteral("TT"), QStringLiteral("Trinidad & Tobago")},
        {QStringLiteral("TV"), QStringLiteral("Tuvalu")},
        {QStringLiteral("TW"), QStringLiteral("Taiwan")},
        {QStringLiteral("TZ"), QStringLiteral("Tanzania")},
        {QStringLiteral("UA"), QStringLiteral("Ukraine")},
        {QStringLiteral("UG"), QStringLiteral("Uganda")},
        {QStringLiteral("UM"), QStringLiteral("U.S. Outlying Islands")},
        {QStringLiteral("US"), QStringLiteral("United States")},
        {QStringLiteral("US-HI"), QStringLiteral("Hawaii (US)")},
        {QStringLiteral("UY"), QStringLiteral("Uruguay")},
        {QStringLiteral("UZ"), QStringLiteral("Uzbekistan")},
        {QStringLiteral("VA"), QStringLiteral("Vatican City")},
        {QStringLiteral("VC"), QStringLiteral("Saint Vincent & the Grenadines")},
        {QStringLiteral("VE"), QStringLiteral("Venezuela")},
        {QStringLiteral("VG"), QStringLiteral("British Virgin Islands")},
        {QStringLiteral("VI"), QStringLiteral("U.S. Virgin Islands")},
        {QStringLiteral("VN"), QStringLiteral("Vietnam")},
        {QStringLiteral("VU"), QStringLiteral("Vanuatu")},
        {QStringLiteral("WF"), QStringLiteral("Wallis & Futuna")},
        {QStringLiteral("WS"), QStringLiteral("Samoa")},
        {QStringLiteral("XK"), QStringLiteral("Kosovo")},
        {QStringLiteral("YE"), QStringLiteral("Yemen")},
        {QStringLiteral("YT"), QStringLiteral("Mayotte")},
        {QStringLiteral("ZA"), QStringLiteral("South Africa")},
        {QStringLiteral("ZM"), QStringLiteral("Zambia")},
        {QStringLiteral("ZW"), QStringLiteral("Zimbabwe")},
    };
    return names;
}

QString normaliseEsimCode(const QString& code)
{
    return code.trimmed().toUpper();
}

std::optional<EsimRegion> esimRegionByKey(const QString& key)
{
    for (const EsimRegion& region : esimRegions())
        if (region.key == key)
            return region;
    return std::nullopt;
}

std::optional<EsimRegion> regionOfGroupName(const std::optional<QString>& groupName)
{
    if (!groupName || groupName->isEmpty())
        return std::nullopt;
    static const QRegularExpression prefix(QStringLiteral("^\\s*esim\\s*[-\u2013\u2014]\\s*"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::UseUnicodePropertiesOption);
    QString rest = *groupName;
    // The prefix holds "esim"; without it the pattern match, costly across a catalogue, is moot.
    if (rest.contains(QLatin1String("esim"), Qt::CaseInsensitive))
        rest.remove(prefix);
    return regionWithAlias(QStringView(rest).trimmed());
}

std::optional<EsimRegion> resolveRegionForPlan(const std::optional<QString>& groupName, const QStringList& regions)
{
    if (auto region = regionOfGroupName(groupName))
        return region;
    for (const QString& name : regions)
        if (auto region = regionWithAlias(QStringView(name).trimmed()))
            return region;
    return std::nullopt;
}

QString resolveRegionBadge(const QStringList& countries, const std::optional<QString>& regionName)
{
    const QString americas = QStringLiteral("americas");
    std::optional<QString> key;
    const QString trimmed = regionName.value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) {
        const QString candidate = trimmed.toLower();
        if (esimRegionBadges().contains(candidate) || candidate == americas)
            key = candidate;
        else if (auto region = regionOfGroupName(trimmed))
            key = region->key;
    }
    if (key && *key != americas && esimRegionBadges().contains(*key))
        return esimRegionBadges().value(*key);

    QSet<QString> found;
    for (const QString& entry : countries) {
        const QString code = normaliseEsimCode(entry);
        if (code.isEmpty() || code == QLatin1String("WW"))
            continue;
        QString badge = esimCountryBadges().value(sovereignOfTerritory(code));
        if (badge.isEmpty())
            badge = esimCountryBadges().value(code);
        if (badge.isEmpty())
            continue;
        found.insert(badge);
        if (found.size() > 1)
            return QStringLiteral("GLOBAL");
    }
    if (found.size() == 1)
        return *found.cbegin();
    return key == americas ? QStringLiteral("NA") : QStringLiteral("GLOBAL");
}

QString sovereignOfTerritory(const QString& code)
{
    const QString country = countryPart(normaliseEsimCode(code));
    return esimTerritorySovereigns().value(country, country);
}

bool isAlpha2Subdivision(const QString& code)
{
    return code.size() > 2 && code[2] == QLatin1Char('-') && isLetter(code[0]) && isLetter(code[1]);
}

QString anchorSovereignIso(const QStringList& countries, const std::optional<QString>& country)
{
    const QString preferred = normaliseEsimCode(country.value_or(QString()));
    if (isTwoLetters(preferred) || isAlpha2Subdivision(preferred))
        return sovereignOfTerritory(preferred);

    QSet<QString> sovereigns;
    for (const QString& entry : countries) {
        const QString code = normaliseEsimCode(entry);
        if (code.isEmpty())
            continue;
        if (code == QLatin1String("WW") || !(isTwoLetters(code) || isAlpha2Subdivision(code)))
            return {};
        sovereigns.insert(sovereignOfTerritory(code));
        if (sovereigns.size() > 1)
            return {};
    }
    return sovereigns.size() == 1 ? *sovereigns.cbegin() : QString();
}

QString esimCountryName(const QString& code)
{
    const QString normalised = normaliseEsimCode(code);
    return esimCountryNames().value(normalised, normalised);
}

QString esimCountryFlag(const QString& code)
{
    const QString country = countryPart(normaliseEsimCode(code));
    if (!isTwoLetters(country))
        return kGlobeEmoji;
    constexpr char32_t kRegionalOffset = 127397;
    const char32_t pair[] = {country[0].unicode() + kRegionalOffset, country[1].unicode() + kRegionalOffset};
    return QString::fromUcs4(pair, 2);
}

}  // namespace korvel
