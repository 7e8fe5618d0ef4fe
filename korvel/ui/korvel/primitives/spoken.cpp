#include "ui/korvel/primitives/spoken.h"

#include "gen/translations.h"

namespace korvel::ui {

QString Spoken::phrase(const QStringList& parts)
{
    QString sentence;
    for (const QString& part : parts) {
        if (part.trimmed().isEmpty())
            continue;
        sentence = sentence.isEmpty() ? part : l10n::tr().settings.rowSemantics(sentence, part);
    }
    return sentence;
}

}  // namespace korvel::ui
