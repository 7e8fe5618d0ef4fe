#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace korvel::testing {

// Where each character of a text is drawn when the text is laid out as one right-to-left line.
class RightToLeftLine {
public:
    RightToLeftLine(const QString& text, const QFont& font) : m_layout(text, font)
    {
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        m_line.setLineWidth(10000);
        m_layout.endLayout();
    }

    [[nodiscard]] qreal x(qsizetype cursor) const { return m_line.cursorToX(int(cursor)); }

    // Whether the run of `length` characters at `start` reads left to right: between two of its
    // characters the cursor moves right as it moves on through the run. At the run's two ends it
    // sits on the boundary with its neighbours, which says nothing of the order.
    [[nodiscard]] ::testing::AssertionResult readsLeftToRight(qsizetype start, qsizetype length) const
    {
        qreal previous = -1;
        for (qsizetype i = start + 1; i < start + length; ++i) {
            const qreal at = x(i);
            if (at <= previous)
                return ::testing::AssertionFailure() << "its character " << i - start << " is out of order";
            previous = at;
        }
        return ::testing::AssertionSuccess();
    }

private:
    QTextLayout m_layout;
    QTextLine m_line;
};

}  // namespace korvel::testing
