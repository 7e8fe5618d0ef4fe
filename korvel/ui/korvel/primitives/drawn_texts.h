#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace korvel::ui {

// An item that paints its texts itself has no text items for assistive technologies to read: it
// lists what it draws here, and its accessible object carries it. Lists of many rows pay nothing
// for it until accessibility is wanted: only then does a row get its accessible object.
class DrawsTexts {
public:
    DrawsTexts() = default;
    Q_DISABLE_COPY_MOVE(DrawsTexts)

    // The texts as drawn, in reading order.
    [[nodiscard]] virtual QStringList drawnTexts() const = 0;
    // What a screen reader says for the item: its texts as one phrase unless the item words it
    // better.
    [[nodiscard]] virtual QString spokenText() const { return drawnTexts().join(QStringLiteral(", ")); }
    // Its role for assistive technologies.
    [[nodiscard]] virtual QAccessible::Role drawnRole() const { return QAccessible::StaticText; }

protected:
    virtual ~DrawsTexts() = default;
};

// Whether assistive technologies read the app: the platform's accessibility has been turned on.
[[nodiscard]] bool accessibilityWanted();

// Gives `item` (which draws texts) its accessible object once accessibility is wanted: its role and,
// unless the page named it, the item's spoken text as its name, which then follows what the item
// draws (its `drawnTexts` change signal). Called again, it follows a change of the item's role.
// Items made before accessibility was turned on get theirs then.
void carryDrawnTexts(QQuickItem& item);

// Once accessibility is wanted, gives every text item of `window` that its page left as it is an
// accessible object saying its text (unless the object around it says it already), and painted
// items theirs. The app does this at a window's frames, at most four times a second, once a
// screen reader is on.
void carryShownTexts(QQuickWindow& window);

// Has screen readers read `window` from now on: at once when one is on, else from when one starts.
void followScreenReaders(QQuickWindow& window);

}  // namespace korvel::ui
