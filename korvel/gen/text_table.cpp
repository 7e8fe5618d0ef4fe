#include "gen/text_table.h"

#include "gen/l10n_log.h"
#include "gen/text_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

Q_LOGGING_CATEGORY(lcL10n, "korvel.l10n")

namespace korvel::l10n {

namespace {

int index(TextKey key)
{
    return static_cast<int>(key);
}

// A template entry of a unit: an array of literal strings and 1-based slot numbers.
std::optional<QList<TextPiece>> readPieces(const QJsonArray& array, int argCount)
{
    QList<TextPiece> pieces;
    pieces.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (value.isString()) {
            pieces.append(TextPiece{value.toString(), 0});
        } else if (value.isDouble() && value.toInt() >= 1 && value.toInt() <= argCount) {
            pieces.append(TextPiece{{}, value.toInt()});
        } else {
            return std::nullopt;
        }
    }
    return pieces;
}

}  // namespace

TextTable::TextTable(std::vector<TextEntry> entries) : m_entries(std::move(entries)) {}

TextTable TextTable::base()
{
    return TextTable(baseTextEntries());
}

TextTable TextTable::overlay(const TextTable& base, const QByteArray& unit)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(unit, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw LocaleUnitError("unreadable locale texts: " + error.errorString().toStdString());

    TextTable table(base.m_entries);
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The build checked every unit; a mismatch here means a stale unit, so its entry is skipped.
        const std::optional<TextKey> key = findTextKey(it.key());
        if (!key || textKeySameAs(*key)) {
            qCWarning(lcL10n) << "[l10n] skipping unknown key" << it.key();
            continue;
        }
        TextEntry& entry = table.m_entries[index(*key)];
        if (textKeyIsList(*key)) {
            const QStringList items = it.value().toObject().value(QLatin1String("items")).toVariant().toStringList();
            if (items.size() == entry.items.size())
                entry.items = items;
            else
                qCWarning(lcL10n) << "[l10n] skipping list of the wrong length" << it.key();
            continue;
        }
        if (auto pieces = readPieces(it.value().toArray(), textKeyArgCount(*key)); pieces && !pieces->isEmpty())
            entry.pieces = std::move(*pieces);
        else
            qCWarning(lcL10n) << "[l10n] skipping malformed text" << it.key();
    }
    table.followSameAs();
    return table;
}

void TextTable::followSameAs()
{
    for (int i = 0; i < kTextKeyCount; ++i) {
        if (const auto target = textKeySameAs(static_cast<TextKey>(i)))
            m_entries[i] = m_entries[index(*target)];
    }
}

QString TextTable::text(TextKey key) const
{
    const QList<TextPiece>& pieces = m_entries[index(key)].pieces;
    return pieces.size() == 1 ? pieces.front().text : format(key, {});
}

QStringList TextTable::list(TextKey key) const
{
    return m_entries[index(key)].items;
}

QString isolatedLeftToRight(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(TextArg::kIsolateStart);
    out += text;
    out += QChar(TextArg::kIsolateEnd);
    return out;
}

QString TextTable::format(TextKey key, std::initializer_list<TextArg> args) const
{
    const QList<TextPiece>& pieces = m_entries[index(key)].pieces;
    const auto argAt = [&args](int slot) -> const TextArg& { return *(args.begin() + (slot - 1)); };
    qsizetype size = 0;
    for (const TextPiece& piece : pieces)
        size += piece.slot == 0 ? piece.text.size() : (piece.slot <= int(args.size()) ? argAt(piece.slot).size() : 0);
    QString out;
    out.reserve(size);
    for (const TextPiece& piece : pieces) {
        if (piece.slot == 0) {
            out += piece.text;
        } else if (piece.slot <= int(args.size())) {
            const TextArg& arg = argAt(piece.slot);
            if (arg.isolated())
                out += QChar(TextArg::kIsolateStart);
            out += arg.view();
            if (arg.isolated())
                out += QChar(TextArg::kIsolateEnd);
        }
    }
    return out;
}

}  // namespace korvel::l10n
