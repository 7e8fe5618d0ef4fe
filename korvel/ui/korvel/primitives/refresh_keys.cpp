#include "ui/korvel/primitives/refresh_keys.h"

#include "ui/korvel/primitives/pull_to_refresh.h"

#include <QQuickWindow>
#include <QShortcut>

namespace korvel::ui {

RefreshKeys& RefreshKeys::of(QQuickWindow& window)
{
    if (auto* kept = window.findChild<RefreshKeys*>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    return *new RefreshKeys(window);
}

RefreshKeys::RefreshKeys(QQuickWindow& window) : QObject(&window), m_shortcut(new QShortcut(&window))
{
    m_shortcut->setKeys({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    m_shortcut->setEnabled(false);
    connect(m_shortcut, &QShortcut::activated, this, &RefreshKeys::activate);
}

void RefreshKeys::join(KorvelPullToRefresh* pull)
{
    if (!m_pulls.contains(pull))
        m_pulls.append(pull);
    m_shortcut->setEnabled(true);
}

void RefreshKeys::leave(KorvelPullToRefresh* pull)
{
    m_pulls.removeOne(pull);
    m_shortcut->setEnabled(!m_pulls.isEmpty());
}

void RefreshKeys::activate()
{
    if (m_pulls.size() == 1)
        m_pulls.front()->trigger();
}

}  // namespace korvel::ui
