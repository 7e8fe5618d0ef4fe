#pragma once

#include "ui/korvel/korvel_tokens.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class QQuickItem;

namespace korvel::ui {

// The inherited holder of the resolved colour set, read and written as an attached property:
//
//     KorvelShellPage { KorvelTheme.tokens: KorvelThemeProvider.tokens }  // a holder
//     Rectangle { color: KorvelTheme.tokens.surface }                      // a dependant
//
// An item that sets `tokens` holds them for every item below it; an item that only reads them
// gets the set of the nearest holder above it and follows that holder, also when the item is
// moved to another parent. Dependants are told of a change only when the set's mode changes: two
// sets of the same mode are the same set. An item with no holder above it reads the light set
// until it is placed below one.
class KorvelTheme final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KorvelTheme is an attached property")
    QML_ATTACHED(korvel::ui::KorvelTheme)
    Q_DISABLE_COPY_MOVE(KorvelTheme)
    Q_PROPERTY(korvel::ui::KorvelTokens tokens READ tokens WRITE setTokens RESET resetTokens NOTIFY tokensChanged)

public:
    explicit KorvelTheme(QObject* owner);
    ~KorvelTheme() override;

    static KorvelTheme* qmlAttachedProperties(QObject* owner);
    // The holder state of `owner`, created when it has none yet.
    [[nodiscard]] static KorvelTheme* attachedTo(QObject* owner);
    // The set that applies at `owner`.
    [[nodiscard]] static KorvelTokens of(QObject* owner);

    [[nodiscard]] const KorvelTokens& tokens() const { return m_tokens; }
    void setTokens(const KorvelTokens& tokens);
    void resetTokens();

signals:
    void tokensChanged();

private:
    void reattach();
    void setParentTheme(KorvelTheme* parent);
    void apply(const KorvelTokens& tokens);
    void forgetChild(KorvelTheme* child);

    QPointer<KorvelTheme> m_parent;
    QList<QPointer<KorvelTheme>> m_children;
    KorvelTokens m_tokens;
    bool m_explicit = false;
};

}  // namespace korvel::ui
