#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// Says a change to screen readers: the app root's `KorvelAnnouncement` shows each text given to
// `say` as a notification object, which the desktop's accessibility bus raises as a
// "showing" event that screen readers speak even while the window is not focused. For states
// and results that a user would otherwise only see; never for figures that move every second.
// QML reads one per engine as `Announcer`.
class Announcer final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(Announcer)
    // The last text said; stays readable until the next one.
    Q_PROPERTY(QString text READ text NOTIFY said)
    // Counts the texts said, so that saying the same text again is a change too.
    Q_PROPERTY(int serial READ serial NOTIFY said)

public:
    explicit Announcer(QObject* parent = nullptr);
    ~Announcer() override;

    // Says `text`; an empty text says nothing.
    Q_INVOKABLE void say(const QString& text);

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] int serial() const { return m_serial; }

signals:
    void said();

private:
    QString m_text;
    int m_serial = 0;
};

}  // namespace korvel::ui
