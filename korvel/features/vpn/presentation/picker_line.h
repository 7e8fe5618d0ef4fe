#pragma once

#include "features/vpn/presentation/server_picker_entries.h"
#include "ui/korvel/primitives/drawn_row.h"
#include "ui/korvel/primitives/painted_card.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// A line of the server picker. A server's line (a row) is a card holding the badge (its
// text in a thin box, in the accent colour or muted), the title with a check just after it while
// picked, and the subtitle under it, the two together centred on the line; a picked row is tinted
// with the accent. A list can hold a thousand servers, so one item lays out and draws the whole
// row; a local node's delete button sits over its trailing edge, which the texts leave free. A
// line of another kind draws nothing and only holds the piece the page puts in it, which reads the
// line's content through its properties.
// A section's lines share the hairline between them: a line below another (not `first`) leaves
// its top edge to the one above.
// Not final: QML derives from the types it creates. The base is spelled in full: Qt 6.4's type
// registrar links a QML type to its base only by the base's qualified name.
class PickerLine : public korvel::ui::DrawnRow {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PickerLine)
    Q_PROPERTY(korvel::PickerEntry content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(bool server READ server NOTIFY kindChanged)
    Q_PROPERTY(bool deletable READ deletable NOTIFY deletableChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contentChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY contentChanged)
    Q_PROPERTY(bool accent READ accent NOTIFY contentChanged)
    Q_PROPERTY(bool selected READ selected NOTIFY contentChanged)
    Q_PROPERTY(bool first READ first NOTIFY contentChanged)
    Q_PROPERTY(bool last READ last NOTIFY contentChanged)
    Q_PROPERTY(QString smart READ smart NOTIFY contentChanged)
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY contentChanged)

public:
    explicit PickerLine(QQuickItem* parent = nullptr);

    [[nodiscard]] const PickerEntry& content() const { return m_content; }
    void setContent(const PickerEntry& content);

    // The names the page reads: "row", "header", … and "server", "resolving", ….
    [[nodiscard]] QString kind() const;
    [[nodiscard]] bool server() const { return m_content.kind == PickerEntry::Kind::row; }
    [[nodiscard]] bool deletable() const { return m_content.deletable; }
    [[nodiscard]] QString title() const { return m_content.title; }
    [[nodiscard]] QString subtitle() const { return m_content.subtitle; }
    [[nodiscard]] QString badge() const { return m_content.badge; }
    [[nodiscard]] bool accent() const { return m_content.accent; }
    [[nodiscard]] bool selected() const { return m_content.selected; }
    [[nodiscard]] bool first() const { return m_content.first; }
    [[nodiscard]] bool last() const { return m_content.last; }
    [[nodiscard]] QString smart() const;
    // Every text a server's row shows, whole, in reading order; none for another kind of line.
    [[nodiscard]] QStringList drawnTexts() const;
    // What a screen reader reads for the line: a row's texts, a header's name and count, or a
    // notice's title and body, as one. Made only when a screen reader reads the line.
    [[nodiscard]] QString spokenText() const override;
    // A server's row is one choice of the list: a radio button, checked while picked.
    [[nodiscard]] QAccessible::Role drawnRole() const override
    {
        return server() ? QAccessible::RadioButton : DrawnRow::drawnRole();
    }
    // Where the check is drawn, in the row's own coordinates (mirrored with it); empty while the
    // row is not picked.
    [[nodiscard]] QRectF checkBox() const;

    void paint(QPainter* painter) override;

signals:
    void contentChanged();
    void kindChanged();
    void deletableChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void applyTokens() override;

private:
    void relayout();

    PickerEntry m_content{.kind = PickerEntry::Kind::row};

    QRectF m_badgeBox;
    ui::ShapedLine m_badgeLine;
    ui::ShapedLine m_titleLine;
    ui::ShapedLine m_subtitleLine;
    QRectF m_check;
};

}  // namespace korvel
