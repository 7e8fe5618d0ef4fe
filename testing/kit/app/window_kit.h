#pragma once

#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickWindow;

namespace korvel::testing {

class QmlWarningCheck;
class VirtualFrames;

// The window sizes screens are drawn at: a phone's (the kits' own) and a desktop window's.
inline constexpr QSize kPhoneSize{430, 900};
inline constexpr QSize kDesktopSize{1280, 800};

// An offscreen window with the bundled fonts and virtual animation time, driven the way a user
// drives the app: find what is shown, read its texts, click, type and press keys. Any QML warning
// or error logged while a kit lives fails the running test.
class WindowKit {
public:
    WindowKit(const WindowKit&) = delete;
    WindowKit& operator=(const WindowKit&) = delete;

    // The item named `objectName` anywhere in the window (sheets and dialogs included), one that
    // shows before one that does not.
    [[nodiscard]] QQuickItem* find(const QString& objectName) const;
    // The texts on screen, in item order (sheets and dialogs after the page); an item that draws
    // its own texts lists them in its `drawnTexts`.
    [[nodiscard]] QStringList visibleTexts() const;
    // The item with the keyboard focus (null when none has it).
    [[nodiscard]] QQuickItem* focusedItem() const;
    // The text an edit field shows: that of the first text input or text edit in `field`.
    [[nodiscard]] static QString shownText(QQuickItem* field);
    // The object names of the controls that take keyboard focus, in Tab order from the first.
    [[nodiscard]] QStringList tabOrder(int steps);
    // What the keyboard reaches in `steps` presses of Tab: each stop's name, and where a stop is one
    // member of a group (its one Tab stop), the names of its group's other members after it, which
    // the arrows reach from there.
    [[nodiscard]] QStringList keyboardReach(int steps);

    // A mouse click at the item's centre, with the left button unless told.
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
    // Scrolls the list holding `item` until the item is inside it, as a user scrolls before a
    // click; the item itself, for the click.
    QQuickItem* scrolledTo(QQuickItem* item);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types `text` into the item with keyboard focus, one key press and release a character: the
    // key of the character where a keyboard has one, as the keys a user presses.
    void type(const QString& text);
    // Lets events, bindings and `frames` animation frames run.
    void settle(int frames = 24);
    // Gives the window and what it shows `size`, as a user resizes the window.
    void resize(QSize size);
    // Runs the event loop (network answers included) and animation frames until `condition`
    // holds; false when the guard ran out first.
    bool waitFor(const std::function<bool()>& condition, int guardMs = 5000);

protected:
    explicit WindowKit(QSize size);
    virtual ~WindowKit();

    // Shows `root` filling the window; the window owns it from then on.
    void showRoot(QQuickItem* root);
    // Closes the window and destroys what it shows; derived kits call it before what the shown
    // items use goes away.
    void closeWindow();
    // Runs at the end of every settle, when what the window shows has settled.
    virtual void settled() {}
    [[nodiscard]] QQuickWindow& window() const { return *m_window; }
    [[nodiscard]] QSize size() const { return m_size; }

private:
    // First made, last gone: it watches everything the kit shows, until the last item is gone.
    std::unique_ptr<QmlWarningCheck> m_qmlWarnings;
    QSize m_size;
    std::unique_ptr<VirtualFrames> m_frames;
    std::unique_ptr<QQuickWindow> m_window;
};

}  // namespace korvel::testing
