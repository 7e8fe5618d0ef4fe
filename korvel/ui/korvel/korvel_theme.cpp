#include "ui/korvel/korvel_theme.h"

#include <QQuickItem>

namespace korvel::ui {

KorvelTheme::KorvelTheme(QObject* owner) : QObject(owner), m_tokens(KorvelTokens::light())
{
    if (auto* item = qobject_cast<QQuickItem*>(owner)) {
        connect(item, &QQuickItem::parentChanged, this, &KorvelTheme::reattach);
        reattach();
    }
}

KorvelTheme::~KorvelTheme()
{
    if (m_parent)
        m_parent->forgetChild(this);
}

KorvelTheme* KorvelTheme::qmlAttachedProperties(QObject* owner)
{
    return new KorvelTheme(owner);
}

KorvelTheme* KorvelTheme::attachedTo(QObject* owner)
{
    return qobject_cast<KorvelTheme*>(qmlAttachedPropertiesObject<KorvelTheme>(owner, true));
}

KorvelTokens KorvelTheme::of(QObject* owner)
{
    return attachedTo(owner)->tokens();
}

void KorvelTheme::setTokens(const KorvelTokens& tokens)
{
    m_explicit = true;
    apply(tokens);
}

void KorvelTheme::resetTokens()
{
    m_explicit = false;
    if (m_parent)
        apply(m_parent->m_tokens);
}

// Every ancestor gets holder state of its own, so that moving any of them (a page pushed onto a
// stack, say) reaches the items below it through their chain.
void KorvelTheme::reattach()
{
    auto* item = qobject_cast<QQuickItem*>(parent());
    QQuickItem* parentItem = item ? item->parentItem() : nullptr;
    setParentTheme(parentItem ? attachedTo(parentItem) : nullptr);
}

void KorvelTheme::setParentTheme(KorvelTheme* parent)
{
    if (m_parent == parent)
        return;
    if (m_parent)
        m_parent->forgetChild(this);
    m_parent = parent;
    // An item taken out of the tree keeps its set until it is placed again.
    if (!parent)
        return;
    parent->m_children.append(this);
    if (!m_explicit)
        apply(parent->m_tokens);
}

void KorvelTheme::apply(const KorvelTokens& tokens)
{
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    emit tokensChanged();
    // A copy: a notified binding may move or destroy items and so change the list.
    const QList<QPointer<KorvelTheme>> children = m_children;
    for (const QPointer<KorvelTheme>& child : children) {
        if (child && child->m_parent == this && !child->m_explicit)
            child->apply(m_tokens);
    }
}

void KorvelTheme::forgetChild(KorvelTheme* child)
{
    m_children.removeIf([child](const QPointer<KorvelTheme>& p) { return !p || p == child; });
}

}  // namespace korvel::ui
