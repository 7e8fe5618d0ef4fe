/*
 * Reduces HTML to text by a fixed series of replacements, whose order matters. The patterns are
 * static, so they are built once, on the first call.
 */
#include "features/mail/data/mail_plain_text.h"

#include <QRegularExpression>

namespace korvel {

QString mailPlainText(const QString& html)
{
    // The match is lazy and ends at the first closing tag, so text between two scripts survives;
    // the dot option lets it span lines.
    static const QRegularExpression script(QStringLiteral("<script[^>]*>.*?</script>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression style(QStringLiteral("<style[^>]*>.*?</style>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression paragraphEnd(QStringLiteral("</p>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    static const QRegularExpression blankLines(QStringLiteral("\n{3,}"));

    QString text = html;
    text.remove(script);
    text.remove(style);
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(paragraphEnd, QStringLiteral("\n\n"));
    // Must follow the newline replacements, which need the tags, and precede the decoding:
    // "&lt;b&gt;" is meant as visible text and would otherwise be removed as a tag.
    text.remove(tag);
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // For example, "</p><br><br>" leaves four newlines, which become two.
    text.replace(blankLines, QStringLiteral("\n\n"));
    return text.trimmed();
}

}  // namespace korvel
