#pragma once

#include "router/route_table.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QList>

namespace korvel {

class ScreenFactory;

// Shows one of the router's stacks: a tab branch's, or (branch -1) the full-window pages over the
// shell. It keeps a page for every entry of the stack, each with its own view model (which the
// page owns): a page that another covers is hidden, so it is neither drawn nor takes input, and
// keeps its fields, scroll position, timers and pending work until it shows again. Only a page
// whose entry leaves the stack is destroyed. A page is built when its entry first shows on top.
// The keyboard focus follows what shows: into a page that opens (the heading it names, else its
// first control), or back onto the control that had it when a covered page shows again.
// Not final: QML derives from the types it creates.
class PageHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PageHost)
    Q_PROPERTY(korvel::ScreenFactory* screens READ screens WRITE setScreens NOTIFY screensChanged)
    Q_PROPERTY(int branch READ branch WRITE setBranch NOTIFY branchChanged)
    Q_PROPERTY(QQuickItem* page READ page NOTIFY pageChanged)

public:
    explicit PageHost(QQuickItem* parent = nullptr);
    ~PageHost() override;

    [[nodiscard]] ScreenFactory* screens() const { return m_screens; }
    void setScreens(ScreenFactory* screens);
    [[nodiscard]] int branch() const { return m_branch; }
    void setBranch(int branch);
    [[nodiscard]] QQuickItem* page() const { return m_page; }

    // Goes back from the page on top, as its back control does: through its view model's back()
    // when it has one, else by closing it. The mouse's back button over the page does the same.
    Q_INVOKABLE void goBack();

    // Whether `item` lies in a popup (a sheet, a dialog), which keeps the focus while it is open.
    [[nodiscard]] static bool inPopup(const QQuickItem& item);

signals:
    void screensChanged();
    void branchChanged();
    void pageChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // One entry of the stack and its page (none until the entry has shown on top, or when it
    // did not load); while the page is covered, the item that had the keyboard focus on it.
    struct Entry {
        quint64 key = 0;
        QPointer<QQuickItem> page;
        bool built = false;
        QPointer<QQuickItem> focus;
    };

    void show();
    // A covered page keeps no keyboard focus (a hidden field would still take the keys); it gets
    // it back when it shows again.
    void takeFocus(Entry& entry);
    // Once the stacks and hosts have settled (a tab that hides gives up its focus first), gives
    // the page on top the focus, unless it has it already.
    void enterSoon();
    void enter();
    // The control a page gave the focus to as it was made (a form's first field), if any.
    [[nodiscard]] static QQuickItem* focusChosenIn(QQuickItem& page);
    [[nodiscard]] QQuickItem* build(const RoutePage& page);
    static void discard(QQuickItem* page);

    QPointer<ScreenFactory> m_screens;
    QMetaObject::Connection m_routerConnection;
    QMetaObject::Connection m_focusLost;
    int m_branch = kOutsideShell;
    QList<Entry> m_entries;
    QPointer<QQuickItem> m_page;
    bool m_entering = false;
};

}  // namespace korvel
