#pragma once

#include "host_store.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace korvel {

// The ordered candidate API base URLs and which one is current. Transports built over the same
// resolver share the current index; the last good origin survives restarts through the store.
class ApiHostResolver final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApiHostResolver)

public:
    static inline const QString lastGoodHostKey = QStringLiteral("korvel.api.lastGoodHost");

    // Reads the store once, here, to start at the stored origin's candidate.
    ApiHostResolver(QList<QUrl> candidates, HostStore& store, QObject* parent = nullptr);

    [[nodiscard]] const QList<QUrl>& candidates() const { return m_candidates; }
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    // The candidate at the current index; an empty URL when there are no candidates.
    [[nodiscard]] QUrl current() const;

    // Stores the current candidate's origin.
    void markCurrentGood();
    // Fail-over: one step on from wherever the index stands now, stored and announced.
    void moveToNext();
    // Ends announcements; later moves are still stored.
    void close();

    // "scheme://host" plus ":port" only when the URL has an explicit port.
    [[nodiscard]] static QString originOf(const QUrl& url);
    [[nodiscard]] static bool isSameOrigin(const QUrl& a, const QUrl& b);

signals:
    // A new current candidate after a fail-over move, delivered from the event loop.
    void changed(const QUrl& current);

private:
    void persist(const QUrl& url);

    QList<QUrl> m_candidates;
    HostStore& m_store;
    int m_currentIndex = 0;
    bool m_closed = false;
};

}  // namespace korvel
