#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// Puts the Tab stops of what a disclosure button shows (`revealed`) right after the button
// (`disclosure`) in the keyboard's order, wherever the page draws them: Tab from the button enters
// them, Tab from the last goes on to what followed the button, and Shift+Tab retraces that. A
// keyboard or screen reader user then meets what the button showed where they opened it.
// Not final: QML derives from the types it creates.
class RevealedFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(RevealedFocus)
    Q_PROPERTY(QQuickItem* disclosure READ disclosure WRITE setDisclosure NOTIFY disclosureChanged)
    Q_PROPERTY(QQuickItem* revealed READ revealed WRITE setRevealed NOTIFY revealedChanged)

public:
    explicit RevealedFocus(QObject* parent = nullptr);
    ~RevealedFocus() override;

    [[nodiscard]] QQuickItem* disclosure() const { return m_disclosure; }
    void setDisclosure(QQuickItem* disclosure);
    [[nodiscard]] QQuickItem* revealed() const { return m_revealed; }
    void setRevealed(QQuickItem* revealed);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void disclosureChanged();
    void revealedChanged();

private:
    void watch(QQuickWindow* window);
    [[nodiscard]] QQuickItem* destination(QQuickItem* from, bool forward) const;

    QPointer<QQuickItem> m_disclosure;
    QPointer<QQuickItem> m_revealed;
    QPointer<QQuickWindow> m_window;
};

}  // namespace korvel::ui
