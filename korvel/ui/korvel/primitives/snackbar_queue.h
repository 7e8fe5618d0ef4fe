#pragma once

#include "state/provider.h"
#include "util/clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace korvel::ui {

// A control a message may carry: its label, and what taking it does.
struct SnackbarAction {
    QString label;
    std::function<void()> run;
};

// The one queue of transient messages of the app: view models and pages post to it, and the
// snackbar host at the app root shows its `current` message (with its action's control, if it
// has one). Messages show one at a time, oldest first, each for its own time on the clock; the
// next one follows as the shown one ends. While `held` (the pointer or the keyboard on the message),
// the shown one stays; let go, it has its whole time again.
// QML reads the instance that the app root installed in its engine as `SnackbarQueue`.
class SnackbarQueue final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(SnackbarQueue)
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    // The label of the shown message's action; empty when it has none.
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)

public:
    static constexpr int kDefaultDuration = 4000;

    // Takes its clock explicitly: QML makes the singleton only through `create`.
    explicit SnackbarQueue(Clock& clock, QObject* parent = nullptr);
    ~SnackbarQueue() override;

    // The instance installed in `engine`, or, when none was, one of its own for that engine.
    static SnackbarQueue* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    // Makes `queue` the one QML of `engine` reads; before the engine first asks for it.
    static void install(QQmlEngine& engine, SnackbarQueue& queue);

    // Queues `text` to show for `durationMs` milliseconds; an empty text or a duration that is not
    // positive is dropped.
    Q_INVOKABLE void show(const QString& text, int durationMs = kDefaultDuration);
    // The same, with an action the user may take while it shows.
    void show(const QString& text, SnackbarAction action, int durationMs = kDefaultDuration);
    // Takes the shown message's action and ends the message.
    Q_INVOKABLE void triggerAction();
    // Ends the message on show now; the next queued one follows.
    Q_INVOKABLE void hideCurrent();

    [[nodiscard]] QString current() const { return m_showing ? m_current.text : QString(); }
    [[nodiscard]] bool showing() const { return m_showing; }
    [[nodiscard]] QString actionLabel() const { return m_showing ? m_current.action.label : QString(); }
    [[nodiscard]] int pending() const { return int(m_queue.size()); }
    [[nodiscard]] bool held() const { return m_held; }
    void setHeld(bool held);

signals:
    void currentChanged();
    void pendingChanged();
    void heldChanged();

private:
    struct Message {
        QString text;
        Duration duration;
        SnackbarAction action;
    };
    void showNext();
    // Times the shown message out after its whole time, unless it is held.
    void timeCurrent();

    Clock& m_clock;
    std::deque<Message> m_queue;
    Message m_current;
    bool m_showing = false;
    bool m_held = false;
    std::unique_ptr<TimerHandle> m_timer;
};

}  // namespace korvel::ui

namespace korvel {
// The app's one snackbar queue, on the system clock.
extern const Provider<std::shared_ptr<ui::SnackbarQueue>> snackbarQueueProvider;
}  // namespace korvel
