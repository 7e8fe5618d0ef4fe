#pragma once

#include "ui/korvel/primitives/drawn_row.h"
#include "ui/korvel/primitives/painted_card.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// A server of the picker: a card holding the badge (its text in a thin box, in the accent colour
// or muted), the title with a check just after it while picked, and the subtitle under it, the
// two together centred on the line. A picked row is tinted with the accent. A list can hold a
// thousand servers, so one item lays out and draws the whole row; a local node's delete button
// sits over its trailing edge, which the texts leave free while `deletable`.
// `lineHeight` is the height of the list line the row is centred in: a row below another reaches one
// pixel over it to share the hairline between them, so it is a pixel taller than its line.
// Not final: QML derives from the types it creates. The base is spelled in full: Qt 6.4's type
// registrar links a QML type to its base only by the base's qualified name.
class VpnServerRow : public korvel::ui::DrawnRow {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(VpnServerRow)
    Q_PROPERTY(QString badge READ badge WRITE setBadge NOTIFY changed)
    Q_PROPERTY(bool accentBadge READ accentBadge WRITE setAccentBadge NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY changed)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY changed)
    Q_PROPERTY(bool deletable READ deletable WRITE setDeletable NOTIFY changed)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY changed)
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY changed)

public:
    explicit VpnServerRow(QQuickItem* parent = nullptr);

    [[nodiscard]] QString badge() const { return m_badge; }
    void setBadge(const QString& badge);
    [[nodiscard]] bool accentBadge() const { return m_accentBadge; }
    void setAccentBadge(bool accent);
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);
    [[nodiscard]] bool selected() const { return m_selected; }
    void setSelected(bool selected);
    [[nodiscard]] bool deletable() const { return m_deletable; }
    void setDeletable(bool deletable);
    [[nodiscard]] qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal height);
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

private:
    template<typename T>
    void set(T& field, const T& value);
    void relayout();

    QString m_badge;
    bool m_accentBadge = false;
    QString m_title;
    QString m_subtitle;
    bool m_selected = false;
    bool m_deletable = false;
    qreal m_lineHeight = 0;

    QRectF m_badgeBox;
    ui::ShapedLine m_badgeLine;
    ui::ShapedLine m_titleLine;
    ui::ShapedLine m_subtitleLine;
    QRectF m_check;
};

}  // namespace korvel
