#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace korvel::ui {

// The screens' usual texts for a failed action: a back-end refusal shows its problem's title, a
// transport failure the network text; anything else has no text of its own (none).
[[nodiscard]] std::optional<QString> actionErrorText(std::exception_ptr error);
// What a screen says about a failure no text covers: the catalogue's general "something went
// wrong" text.
[[nodiscard]] QString unexpectedErrorText();

// The state of one action of a sheet or a screen, owned by the sheet or screen (a sheet declares
// its own, so its state lives only while it is open): busy while the action runs, the text of its
// last failure, and `succeeded` when it ends well. The result only arrives while this object
// lives, so an action whose sheet has closed changes nothing. A failure the texts do not cover goes
// to the uncaught-error path; it still ends the busy state with the unexpected-failure text, so
// the user knows and can try again.
// Not final: QML derives from the types it creates.
class ActionState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ActionState)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // When set, every failure other than a back-end refusal shows this text (a sheet that has one
    // word for all of them).
    Q_PROPERTY(QString otherError READ otherError WRITE setOtherError NOTIFY changed)

public:
    using ErrorText = std::function<std::optional<QString>(std::exception_ptr)>;

    explicit ActionState(QObject* parent = nullptr);
    // With the screen's own failure texts.
    ActionState(ErrorText text, QObject* parent = nullptr);

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] const QString& otherError() const { return m_otherError; }
    void setOtherError(const QString& text);

    // Runs `action` unless one is running already (a second tap is ignored); clears the last error.
    void run(std::function<QCoro::Task<>()> action);

signals:
    void changed();
    void succeeded();

private:
    void finish(std::exception_ptr error);

    ErrorText m_text;
    bool m_busy = false;
    QString m_error;
    QString m_otherError;
};

}  // namespace korvel::ui
