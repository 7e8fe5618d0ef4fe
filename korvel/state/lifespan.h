#pragma once

#include <QObject>
#include <QPointer>

namespace korvel {

// An owner's life as the asynchronous work it starts sees it: the work takes a watch before a
// co_await and checks it after each one, and ends there once the owner has gone (the container of
// a run that has quit, a repository its container dropped), so that a late answer never resumes
// into it. For a QObject owner, a QPointer to it is the same watch.
class Lifespan final {
public:
    class Watch final {
    public:
        [[nodiscard]] bool ended() const { return m_marker.isNull(); }

    private:
        friend class Lifespan;
        explicit Watch(const QObject* marker) : m_marker(marker) {}

        QPointer<const QObject> m_marker;
    };

    Lifespan() = default;
    Q_DISABLE_COPY_MOVE(Lifespan)

    [[nodiscard]] Watch watch() const { return Watch(&m_marker); }

private:
    QObject m_marker;
};

}  // namespace korvel
