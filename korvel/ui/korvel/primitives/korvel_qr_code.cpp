/*
 * Encodes a text into a module matrix once per text change and draws that matrix as scene graph
 * rectangles. The setters store a value, signal the change and ask for an update; the geometry is
 * then derived from the matrix, the margin and the item's size. moduleSize() serves both QML and
 * updatePaintNode(), so the reported and the drawn size agree.
 */
#include "ui/korvel/primitives/korvel_qr_code.h"

#include "ui/korvel/ui_log.h"

#include <QQuickWindow>
#include <QSGRectangleNode>

#include <algorithm>
#include <cmath>

namespace korvel::ui {

KorvelQrCode::KorvelQrCode(QQuickItem* parent) : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents);
    setImplicitSize(200, 200);
}

void KorvelQrCode::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_matrix = QrMatrix::encode(text);
    if (!m_matrix && !text.isEmpty())
        qCWarning(lcUi) << "QR code: the text is too long for any QR version:" << text.size() << "characters";
    emit textChanged();
    // moduleSize depends on the matrix as well as on the item's size.
    emit layoutChanged();
    update();
}

void KorvelQrCode::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void KorvelQrCode::setBackground(const QColor& background)
{
    if (background == m_background)
        return;
    m_background = background;
    emit backgroundChanged();
    update();
}

void KorvelQrCode::setMargin(int margin)
{
    // Clamped before the comparison, so setting -5 on a margin of 0 signals nothing.
    margin = std::max(margin, 0);
    if (margin == m_margin)
        return;
    m_margin = margin;
    emit marginChanged();
    emit layoutChanged();
    update();
}

int KorvelQrCode::moduleSize() const
{
    if (!m_matrix)
        return 0;
    const int side = int(std::floor(std::min(width(), height()))) - 2 * m_margin;
    // The division drops the remainder: 200 pixels with a margin of 10 leave 180, which gives 25
    // modules 7 pixels each.
    return std::max(side / m_matrix->size(), 1);
}

void KorvelQrCode::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        emit layoutChanged();
        update();
    }
}

// One rectangle for the light square, then one per horizontal run of dark modules, all on whole
// pixels: the node is rebuilt on every change, which a code of a few hundred runs makes cheap.
QSGNode* KorvelQrCode::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data)
{
    Q_UNUSED(data)
    delete old;
    auto* root = window()->createRectangleNode();
    root->setRect(QRectF(0, 0, std::floor(width()), std::floor(height())));
    root->setColor(m_background);
    if (!m_matrix)
        return root;

    const int count = m_matrix->size();
    const int module = moduleSize();
    const int side = count * module;
    // The remainder is shared between the sides: 25 modules of 7 pixels take 175 of 200, so the
    // code starts at 12.
    const int left = (int(std::floor(width())) - side) / 2;
    const int top = (int(std::floor(height())) - side) / 2;
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count;) {
            if (!m_matrix->dark(x, y)) {
                ++x;
                continue;
            }
            // Finds the first module past the dark run. The scan resumes there, so each dark
            // module lies in exactly one rectangle.
            int end = x + 1;
            while (end < count && m_matrix->dark(end, y))
                ++end;
            auto* run = window()->createRectangleNode();
            run->setRect(QRectF(left + x * module, top + y * module, (end - x) * module, module));
            run->setColor(m_color);
            // The root owns its child nodes, so deleting it at the next rebuild frees the runs
            // too.
            root->appendChildNode(run);
            x = end;
        }
    }
    return root;
}

}  // namespace korvel::ui
