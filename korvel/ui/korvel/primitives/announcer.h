#pragma once

#include "state/provider.h"
#include "util/clock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace korvel::ui {

// Says a change to screen readers: the app root's `KorvelAnnouncement` shows each `notice` as a
// notification object, which the desktop's accessibility bus raises as a "showing" event that
// screen readers speak even while the window is not focused. For states and results that a user
// would otherwise only see; never for figures that move every second.
//
// A screen reader speaks a notification by cutting short what it was saying, and passes over it
// amid a flood of other events (a page rebuilt in another language raises hundreds). So a text
// said waits until the app's accessible tree has settled, no event raised for kSettle, and the
// screen reader has had kPerEvent for each event raised meanwhile (at most kLongestWait in all),
// and until the notice before it has had its time to be spoken; the texts said meanwhile are said
// together, in order, as one notice. A notice ends once it has had that time, so that flat review
// does not read it again later.
// QML reads the instance that the app root installed in its engine as `Announcer`.
class Announcer final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(Announcer)
    // The last text given to `say`.
    Q_PROPERTY(QString text READ text NOTIFY said)
    // Counts the texts given, so that saying the same text again is a change too.
    Q_PROPERTY(int serial READ serial NOTIFY said)
    // What is being said now; empty while nothing is.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    static constexpr Duration kSettle{150};
    static constexpr Duration kPerEvent{5};
    static constexpr Duration kLongestWait{3000};

    // How many events the app's accessible tree has raised so far.
    using TreeEvents = quint64 (*)();

    // Takes its clock explicitly: QML makes the singleton only through `create`. The tree's events
    // are those the app raises to the desktop's bus unless told.
    explicit Announcer(Clock& clock, TreeEvents treeEvents = nullptr, QObject* parent = nullptr);
    ~Announcer() override;

    // The instance installed in `engine`, or, when none was, one of its own for that engine.
    static Announcer* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    // Makes `announcer` the one QML of `engine` reads; before the engine first asks for it.
    static void install(QQmlEngine& engine, Announcer& announcer);

    // How long a screen reader takes to speak `notice`, at its usual rate.
    [[nodiscard]] static Duration speakingTime(const QString& notice);

    // Says `text`; an empty text says nothing.
    Q_INVOKABLE void say(const QString& text);

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] int serial() const { return m_serial; }
    [[nodiscard]] QString notice() const { return m_notice; }

signals:
    void said();
    void noticeChanged();

private:
    void waitForTheTree();
    void sayOnceSettled();
    void sayPending();
    void endNotice();

    Clock& m_clock;
    TreeEvents m_treeEvents;
    QString m_text;
    int m_serial = 0;
    QStringList m_pending;
    QString m_notice;
    TimePoint m_waitingSince;
    quint64 m_eventsBefore = 0;
    quint64 m_eventsSeen = 0;
    std::unique_ptr<TimerHandle> m_timer;
};

}  // namespace korvel::ui

namespace korvel {
// The app's announcer, on the app's clock.
extern const Provider<std::shared_ptr<ui::Announcer>> announcerProvider;
}  // namespace korvel
