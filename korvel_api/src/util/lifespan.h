#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace korvel {

// An owner's life as the asynchronous work it starts sees it: the work takes a watch before a
// co_await and checks it after each one, and ends there once the owner has gone (the container of
// a run that has quit, a repository its container dropped), so that a late answer never resumes
// into it. The owner's timed waits (withTimeout) end with it too. For a QObject owner, a QPointer
// to it is the same watch.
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

    [[nodiscard]] Watch watch() const { return Watch(m_marker.get()); }

    // Ends the life before the owner goes (a client that is closed): as its destruction would.
    void end() { m_marker.reset(); }

    // What goes when the life ends (null once it has), for the waits that end with it.
    [[nodiscard]] const QObject* marker() const { return m_marker.get(); }

private:
    std::unique_ptr<QObject> m_marker = std::make_unique<QObject>();
};

}  // namespace korvel
