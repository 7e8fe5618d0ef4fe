#include "ui/korvel/primitives/text_line_height.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace korvel::ui {

TextLineHeight::TextLineHeight(QObject* parent) : QObject(parent) {}

void TextLineHeight::setDocument(QQuickTextDocument* document)
{
    if (m_document == document)
        return;
    disconnect(m_contents);
    m_document = document;
    m_text = document ? document->textDocument() : nullptr;
    if (m_text)
        m_contents = connect(m_text, &QTextDocument::contentsChanged, this, &TextLineHeight::apply);
    emit documentChanged();
    apply();
}

void TextLineHeight::setLineHeight(qreal lineHeight)
{
    if (qFuzzyCompare(m_lineHeight, lineHeight))
        return;
    m_lineHeight = lineHeight;
    emit lineHeightChanged();
    apply();
}

void TextLineHeight::apply()
{
    // Formatting the blocks changes the document's contents too: that change is this one's own.
    if (!m_text || m_lineHeight <= 0 || m_applying)
        return;
    m_applying = true;
    for (QTextBlock block = m_text->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight
            && qFuzzyCompare(block.blockFormat().lineHeight(), m_lineHeight))
            continue;
        QTextBlockFormat format;
        format.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
        QTextCursor(block).mergeBlockFormat(format);
    }
    m_applying = false;
}

}  // namespace korvel::ui
