#include "router/page_handle.h"

#include "router/router.h"

namespace korvel {

PageHandle::PageHandle(Router& router, quint64 key) : m_router(&router), m_key(key) {}

bool PageHandle::isOpen() const
{
    return m_router && m_router->isOpen(m_key);
}

void PageHandle::close() const
{
    if (m_router)
        static_cast<void>(m_router->close(m_key));
}

void PageHandle::back(const QString& fallback) const
{
    if (!isOpen() || m_router->close(m_key))
        return;
    m_router->go(fallback);
}

}  // namespace korvel
