#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class QQuickItem;
class QQuickWindow;

namespace korvel::ui {

// Whether an item can be seen, read as an attached property: the item and every item above it
// are visible (a page covered on its stack, a tab not shown and a hidden shell are not), and its
// window is exposed and not minimised (a window fully covered by others is not exposed). What
// draws on every frame runs only while it holds, so a window nobody looks at draws nothing:
//
//     FrameAnimation { running: graph.KorvelOnScreen.shown }
class KorvelOnScreen final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KorvelOnScreen is an attached property")
    QML_ATTACHED(korvel::ui::KorvelOnScreen)
    Q_DISABLE_COPY_MOVE(KorvelOnScreen)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit KorvelOnScreen(QObject* owner);

    static KorvelOnScreen* qmlAttachedProperties(QObject* owner);

    [[nodiscard]] bool shown() const { return m_shown; }

signals:
    void shownChanged();

protected:
    // The window says it is exposed or no longer is only through its expose events.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);
    void update();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_visibility;
    bool m_shown = false;
};

}  // namespace korvel::ui
