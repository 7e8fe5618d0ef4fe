#include "api_host_resolver.h"

#include <QMetaObject>

namespace korvel {
namespace {

int portOf(const QUrl& url)
{
    if (url.port() != -1)
        return url.port();
    return url.scheme() == QLatin1String("http") ? 80 : 443;
}

}  // namespace

ApiHostResolver::ApiHostResolver(QList<QUrl> candidates, HostStore& store, QObject* parent)
    : QObject(parent), m_candidates(std::move(candidates)), m_store(store)
{
    const auto stored = m_store.readString(lastGoodHostKey);
    if (!stored || stored->isEmpty())
        return;
    const QUrl origin(*stored, QUrl::TolerantMode);
    if (!origin.isValid() || origin.host().isEmpty())
        return;
    for (int i = 0; i < m_candidates.size(); ++i) {
        if (isSameOrigin(m_candidates.at(i), origin)) {
            m_currentIndex = i;
            return;
        }
    }
}

QUrl ApiHostResolver::current() const
{
    return m_candidates.isEmpty() ? QUrl() : m_candidates.at(m_currentIndex);
}

void ApiHostResolver::markCurrentGood()
{
    persist(current());
}

void ApiHostResolver::moveToNext()
{
    if (m_candidates.isEmpty())
        return;
    m_currentIndex = (m_currentIndex + 1) % int(m_candidates.size());
    const QUrl next = current();
    persist(next);
    if (!m_closed)
        QMetaObject::invokeMethod(
            this, [this, next] { emit changed(next); }, Qt::QueuedConnection);
}

void ApiHostResolver::close()
{
    m_closed = true;
}

QString ApiHostResolver::originOf(const QUrl& url)
{
    QString origin = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() != -1)
        origin += QLatin1Char(':') + QString::number(url.port());
    return origin;
}

bool ApiHostResolver::isSameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

void ApiHostResolver::persist(const QUrl& url)
{
    m_store.writeString(lastGoodHostKey, originOf(url));
}

}  // namespace korvel
