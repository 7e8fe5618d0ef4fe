#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// Whether the user works the app by keyboard: true from a key press until the next press of a
// mouse button, a touch or a pen. Focus rings show only then, as browsers show `:focus-visible`:
// a click, or a control that takes the focus as it appears after a click, shows none. QML reads
// one per engine as `InputModality`.
class InputModality final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(InputModality)
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    explicit InputModality(QObject* parent = nullptr);
    ~InputModality() override;

    [[nodiscard]] bool keyboard() const { return m_keyboard; }

signals:
    void keyboardChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_keyboard = false;
};

}  // namespace korvel::ui
