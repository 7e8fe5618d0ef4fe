#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korvel::l10n {

enum class TextKey : int;

// A text's template, split once into literal pieces and argument slots.
struct TextPiece {
    QString text;  // the literal, when slot is 0
    int slot = 0;  // 1-based argument number
};

struct TextEntry {
    QList<TextPiece> pieces;
    QStringList items;  // the texts of a list key
};

// One argument as it is inserted: a whole number as its decimal ASCII digits, a text as given. A
// text always written left to right (a path, URL, e-mail address or code) goes in as an isolated
// left-to-right run, so that a right-to-left sentence around it neither splits it nor moves its
// leading or trailing marks (a path's first "/") to the far side.
class TextArg final {
public:
    struct LeftToRight {};
    static constexpr LeftToRight leftToRight{};
    // The marks round an isolated run: LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL ISOLATE.
    static constexpr char16_t kIsolateStart = u'\u2066';
    static constexpr char16_t kIsolateEnd = u'\u2069';

    TextArg(qint64 number)  // NOLINT(google-explicit-constructor)
        : m_owned(QString::number(number)), m_view(m_owned)
    {
    }
    TextArg(QStringView text)  // NOLINT(google-explicit-constructor)
        : m_view(text)
    {
    }
    TextArg(QStringView text, LeftToRight) : m_view(text), m_isolated(true) {}
    TextArg(const TextArg&) = delete;
    TextArg& operator=(const TextArg&) = delete;

    [[nodiscard]] QStringView view() const { return m_view; }
    [[nodiscard]] bool isolated() const { return m_isolated; }
    // The characters it adds to a text.
    [[nodiscard]] qsizetype size() const { return m_view.size() + (m_isolated ? 2 : 0); }

private:
    QString m_owned;
    QStringView m_view;
    bool m_isolated = false;
};

// `text` as the isolated left-to-right run a left-to-right argument becomes, for a text put
// together outside the catalogue (an amount with its unit beside a translated word).
[[nodiscard]] QString isolatedLeftToRight(QStringView text);

class LocaleUnitError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every key's text for one locale, indexed by key.
class TextTable final {
public:
    // The base language's texts.
    [[nodiscard]] static TextTable base();
    // The base texts with a locale unit's own texts over them; keys that always read like another
    // key follow that key's text in this locale. Throws LocaleUnitError when the unit is unreadable.
    [[nodiscard]] static TextTable overlay(const TextTable& base, const QByteArray& unit);

    [[nodiscard]] QString text(TextKey key) const;
    [[nodiscard]] QStringList list(TextKey key) const;
    // Joins the key's pieces with the arguments inserted verbatim (a left-to-right one isolated),
    // each exactly once per slot.
    [[nodiscard]] QString format(TextKey key, std::initializer_list<TextArg> args) const;

private:
    explicit TextTable(std::vector<TextEntry> entries);
    void followSameAs();

    std::vector<TextEntry> m_entries;
};

}  // namespace korvel::l10n
