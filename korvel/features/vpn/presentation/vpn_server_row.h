#pragma once

#include "ui/korvel/primitives/drawn_row.h"
#include "ui/korvel/primitives/painted_card.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// A line of the server picker. A server's line is a card holding the badge (its text in a thin
// box, in the accent colour with `accent`, else muted), the title with a check just after it
// while picked, and the subtitle under it, the two together centred on the line; a picked row is
// tinted with the accent. A list can hold a thousand servers, so one item lays out and draws the
// whole row; a local node's delete button sits over its trailing edge, which the texts leave free
// while `deletable`. A line of another kind (`server` false) draws nothing and only holds what
// the page puts in it.
// A section's lines share the hairline between them: a line below another (not `first`) leaves
// its top edge to the one above.
// Not final: QML derives from the types it creates. The base is spelled in full: Qt 6.4's type
// registrar links a QML type to its base only by the base's qualified name.
class VpnServerRow : public korvel::ui::DrawnRow {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(VpnServerRow)
    Q_PROPERTY(bool server READ server WRITE setServer NOTIFY changed)
    Q_PROPERTY(QString badge READ badge WRITE setBadge NOTIFY changed)
    Q_PROPERTY(bool accent READ accent WRITE setAccent NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY changed)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY changed)
    Q_PROPERTY(bool deletable READ deletable WRITE setDeletable NOTIFY changed)
    Q_PROPERTY(bool first READ first WRITE setFirst NOTIFY changed)
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY changed)

public:
    explicit VpnServerRow(QQuickItem* parent = nullptr);

    [[nodiscard]] bool server() const { return m_server; }
    void setServer(bool server);
    [[nodiscard]] QString badge() const { return m_badge; }
    void setBadge(const QString& badge);
    [[nodiscard]] bool accent() const { return m_accent; }
    void setAccent(bool accent);
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);
    [[nodiscard]] bool selected() const { return m_selected; }
    void setSelected(bool selected);
    [[nodiscard]] bool deletable() const { return m_deletable; }
    void setDeletable(bool deletable);
    [[nodiscard]] bool first() const { return m_first; }
    void setFirst(bool first);
    // Every text the row shows, whole, in reading order.
    [[nodiscard]] QStringList drawnTexts() const;
    // Where the check is drawn, in the row's own coordinates (mirrored with it); empty while the
    // row is not picked.
    [[nodiscard]] QRectF checkBox() const;

    void paint(QPainter* painter) override;

signals:
    void changed();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void applyTokens() override;
    // Enter, Return and Space pick a server's row, as a click does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    template<typename T>
    void set(T& field, const T& value);
    void relayout();

    bool m_server = true;
    QString m_badge;
    bool m_accent = false;
    QString m_title;
    QString m_subtitle;
    bool m_selected = false;
    bool m_deletable = false;
    bool m_first = true;

    QRectF m_badgeBox;
    ui::ShapedLine m_badgeLine;
    ui::ShapedLine m_titleLine;
    ui::ShapedLine m_subtitleLine;
    QRectF m_check;
};

}  // namespace korvel
