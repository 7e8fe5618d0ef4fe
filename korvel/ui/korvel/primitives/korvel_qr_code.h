#pragma once

#include "ui/korvel/primitives/qr_matrix.h"

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel::ui {

// A QR code of `text`: the modules as exact squares of a whole number of pixels, centred in the
// item on the light colour with at least `margin` pixels of quiet zone on every side. Drawn as
// plain rectangles in the scene graph, so no scaling or smoothing blurs an edge. A text that no
// QR version holds leaves `valid` false and only the light square shows.
// Not final: QML derives from the types it creates.
class KorvelQrCode : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(KorvelQrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(int margin READ margin WRITE setMargin NOTIFY marginChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY textChanged)
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)
    Q_PROPERTY(int moduleSize READ moduleSize NOTIFY layoutChanged)

public:
    explicit KorvelQrCode(QQuickItem* parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] QColor background() const { return m_background; }
    void setBackground(const QColor& background);
    [[nodiscard]] int margin() const { return m_margin; }
    void setMargin(int margin);

    [[nodiscard]] bool valid() const { return m_matrix.has_value(); }
    // Modules per side; 0 when not valid.
    [[nodiscard]] int modules() const { return m_matrix ? m_matrix->size() : 0; }
    // The pixels per module at the current size; 0 when not valid.
    [[nodiscard]] int moduleSize() const;

signals:
    void textChanged();
    void colorChanged();
    void backgroundChanged();
    void marginChanged();
    void layoutChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QString m_text;
    std::optional<QrMatrix> m_matrix;
    QColor m_color = Qt::black;
    QColor m_background = Qt::white;
    int m_margin = 10;
};

}  // namespace korvel::ui
