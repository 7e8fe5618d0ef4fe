#pragma once

#include "ui/korvel/primitives/painted_card.h"
#include "ui/korvel/themed_painted_item.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// The search field's frame in one item, as every list page opens with one: the sunken surface,
// its border (a hairline; while the field has the keyboard focus, the focus ring's width in the
// accent), the search glyph and, while `text` is empty, the `hint`, cut with an ellipsis, all
// mirrored with the layout. The text input in it, `field`, is made from `fieldControl` the first
// time it is needed (the frame takes the keyboard focus or a click, or there is text to show);
// until then the frame is its Tab stop. The field gets its font, colours, text and place from the
// frame: between the glyph and the clear control, which the frame makes from `clearControl` while
// there is text and takes out as the text empties. `edited` reports each
// change the user makes (clearing included); `accepted` is for Enter.
// Not final: QML derives from the types it creates. The base is spelled in full: Qt 6.4's type
// registrar links a QML type to its base only by the base's qualified name.
class SearchFieldFrame : public korvel::ui::ThemedPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(SearchFieldFrame)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    Q_PROPERTY(QQmlComponent* fieldControl READ fieldControl WRITE setFieldControl NOTIFY fieldControlChanged)
    Q_PROPERTY(QQuickItem* field READ field NOTIFY fieldChanged)
    Q_PROPERTY(QQmlComponent* clearControl READ clearControl WRITE setClearControl NOTIFY clearControlChanged)
    Q_PROPERTY(bool fieldFocused READ fieldFocused NOTIFY fieldFocusedChanged)
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY drawnTextsChanged)

public:
    explicit SearchFieldFrame(QQuickItem* parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    [[nodiscard]] QString hint() const { return m_hint; }
    void setHint(const QString& hint);
    [[nodiscard]] bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    [[nodiscard]] QQmlComponent* fieldControl() const { return m_fieldControl; }
    void setFieldControl(QQmlComponent* control);
    [[nodiscard]] QQuickItem* field() const { return m_field; }
    [[nodiscard]] QQmlComponent* clearControl() const { return m_clearControl; }
    void setClearControl(QQmlComponent* control);
    [[nodiscard]] bool fieldFocused() const { return m_field && m_field->hasActiveFocus(); }
    // The hint while it shows.
    [[nodiscard]] QStringList drawnTexts() const;
    // Where the hint is drawn, in the frame's own coordinates (mirrored with it); empty while the
    // text is not.
    [[nodiscard]] QRectF hintBox() const;

    // A user's edit of the field: the page that binds `text` writes it back on `edited`, and its
    // binding stays in force; only a field whose text nothing writes back takes the edit itself.
    Q_INVOKABLE void take(const QString& typed);
    Q_INVOKABLE void focusField();

    void paint(QPainter* painter) override;

signals:
    void edited(const QString& text);
    void accepted(const QString& text);
    void textChanged();
    void hintChanged();
    void mirroredChanged();
    void fieldControlChanged();
    void fieldChanged();
    void clearControlChanged();
    void fieldFocusedChanged();
    void drawnTextsChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void applyTokens() override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QQuickItem* makeField();
    void setField(QQuickItem* field);
    void showClear();
    void relayout();
    void placeField();
    [[nodiscard]] QRectF placed(QRectF box) const;
    // Where the text runs, from its leading edge, in left-to-right coordinates.
    [[nodiscard]] QRectF textBand(qreal height) const;
    [[nodiscard]] ShapedLine hintLine();

    QString m_text;
    QString m_hint;
    bool m_mirrored = false;
    QPointer<QQmlComponent> m_fieldControl;
    QPointer<QQuickItem> m_field;
    QPointer<QQmlComponent> m_clearControl;
    QPointer<QQuickItem> m_clear;
    QStaticText m_wholeHint;
};

}  // namespace korvel::ui
