#pragma once

#include "util/clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <list>
#include <memory>

namespace korvel::ui {

// The copy action with its transient "copied" state: `copy` puts a text on the clipboard and
// holds `copied` for `duration` milliseconds. Each copy starts its own wait and every wait clears
// the state as it ends, so the first copy's wait ends the state of quick repeated copies. An empty
// text copies nothing.
// Not final: QML derives from the types it creates.
class CopyFeedback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(CopyFeedback)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)

public:
    static constexpr int kDefaultDuration = 1600;

    explicit CopyFeedback(QObject* parent = nullptr);
    ~CopyFeedback() override;

    // The clock of the waits; the system clock unless set.
    void setClock(Clock& clock) { m_clock = &clock; }

    [[nodiscard]] bool copied() const { return m_copied; }
    [[nodiscard]] int duration() const { return int(m_duration.count()); }
    void setDuration(int milliseconds);

    // Copies `text` and starts the copied state; false (and nothing copied) for an empty text.
    Q_INVOKABLE bool copy(const QString& text);
    // Starts the copied state for a text that was copied another way (the secret clipboard).
    void markCopied();

signals:
    void copiedChanged();
    void durationChanged();

private:
    void setCopied(bool copied);

    Clock* m_clock;
    Duration m_duration{kDefaultDuration};
    bool m_copied = false;
    std::list<std::unique_ptr<TimerHandle>> m_waits;
};

}  // namespace korvel::ui
