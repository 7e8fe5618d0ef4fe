#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// Sets the lines of a text edit's document `lineHeight` pixels apart, as a text item's own line
// height does (a selectable TextEdit has none): `TextLineHeight { document: edit.textDocument;
// lineHeight: 1.5 * size }`. Applied again whenever the document's text changes.
// Not final: QML derives from the types it creates.
class TextLineHeight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(TextLineHeight)
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)

public:
    explicit TextLineHeight(QObject* parent = nullptr);

    [[nodiscard]] QQuickTextDocument* document() const { return m_document; }
    void setDocument(QQuickTextDocument* document);
    [[nodiscard]] qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal lineHeight);

signals:
    void documentChanged();
    void lineHeightChanged();

private:
    void apply();

    QPointer<QQuickTextDocument> m_document;
    QPointer<QTextDocument> m_text;
    QMetaObject::Connection m_contents;
    qreal m_lineHeight = 0;
    bool m_applying = false;
};

}  // namespace korvel::ui
