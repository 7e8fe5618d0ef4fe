#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// Keeps the keyboard focus of a sheet or dialog (`popup`) as desktop dialogs and WAI-ARIA's
// dialog pattern keep it: it moves into the popup as it opens, onto `entry` or else the popup's
// first control, so that a screen reader says the popup's title as the focus enters it; once the
// popup has closed it goes back to the control that had it, the popup's opener, if that still
// shows.
// Not final: QML derives from the types it creates.
class PopupFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PopupFocus)
    Q_PROPERTY(QObject* popup READ popup WRITE setPopup NOTIFY popupChanged)
    // The item that takes the focus as the popup opens; none for its first control.
    Q_PROPERTY(QQuickItem* entry READ entry WRITE setEntry NOTIFY entryChanged)

public:
    explicit PopupFocus(QObject* parent = nullptr);
    ~PopupFocus() override;

    [[nodiscard]] QObject* popup() const { return m_popup; }
    void setPopup(QObject* popup);
    [[nodiscard]] QQuickItem* entry() const { return m_entry; }
    void setEntry(QQuickItem* entry);

signals:
    void popupChanged();
    void entryChanged();

private:
    Q_SLOT void opening();
    Q_SLOT void closed();
    void moveIn();
    [[nodiscard]] QQuickItem* content() const;

    QPointer<QObject> m_popup;
    QPointer<QQuickItem> m_entry;
    QPointer<QQuickItem> m_opener;
};

}  // namespace korvel::ui
