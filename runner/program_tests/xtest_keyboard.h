#pragma once

#include <QByteArray>
#include <QString>

struct _XDisplay;

namespace korvel::runner {

// The keyboard of an X display as a hand types on it: keys pressed through XTEST reach the
// display's focused window and whatever watches the keyboard (a screen reader) as real ones do.
class XTestKeyboard final {
public:
    explicit XTestKeyboard(const QByteArray& display);
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    [[nodiscard]] bool connected() const { return m_display != nullptr; }
    // Presses and lets go the keys of `chord`, X keysym names joined by '+' ("Tab", "Shift_L+Tab",
    // "Insert+KP_Home"): held down in order and let go in reverse, as a hand does; whether every
    // key is on the keyboard.
    bool press(const QString& chord);
    // Takes the keyboard off every window and asks the window manager to give it to the window of
    // the program `pid`, as a user picking it in the task list does; whether the program has a
    // window.
    bool activate(qint64 pid);
    // Whether a window manager looks after the display: it names its window on the root window.
    [[nodiscard]] bool windowManaged() const;

private:
    _XDisplay* m_display = nullptr;
};

}  // namespace korvel::runner
