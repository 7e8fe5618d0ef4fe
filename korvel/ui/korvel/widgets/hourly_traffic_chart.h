#pragma once

#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/primitives/drawn_texts.h"
#include "ui/korvel/themed_painted_item.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QList>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QPainter;

namespace korvel::ui {

// A byte count as text, in powers of 1024: the number ("1023", "2", "5.0", "3.00") and the unit
// ("B", "KB", "MB", "GB").
struct ByteSize {
    QString value;
    QString unit;
};
[[nodiscard]] ByteSize byteSize(qint64 bytes);

// Whether the chart has bars to show: aligned, non-empty lists with some traffic.
[[nodiscard]] bool hasHourlyData(const QList<qint64>& up, const QList<qint64>& down);

// One hour's stacked bar: download at the bottom, upload on top; either part may be empty.
struct HourBar {
    QRectF down;
    QRectF up;
};

// The bars of an area of `size`: the baseline, the bar width and one entry per hour (none for an
// hour without traffic). `bars` is empty when there is nothing to scale (no hour above 0).
struct HourlyBarsLayout {
    qreal baseline = 0;
    qreal barWidth = 0;
    QList<std::optional<HourBar>> bars;
};
[[nodiscard]] HourlyBarsLayout hourlyBarsLayout(QSizeF size, const QList<qint64>& up, const QList<qint64>& down);

// An hour label under bars 0, 6, 12 and 18: "22:00" with its top left corner, kept inside the area.
struct HourTick {
    QString text;
    QPointF topLeft;
};
// The label of the hour `hours` after `start`: "22:00".
[[nodiscard]] QString hourLabel(const QDateTime& start, int hours);
[[nodiscard]] QList<HourTick> hourTicks(const HourlyBarsLayout& layout, qreal width, const QDateTime& start,
                                        const QFontMetricsF& metrics);

void paintHourlyBars(QPainter& painter, QSizeF size, const KorvelTokens& tokens, const QList<qint64>& up,
                     const QList<qint64>& down, const QDateTime& start);

// The bars of KorvelHourlyTrafficChart, with the totals its readouts show.
// Not final: QML derives from the types it creates.
// The base is spelled in full: Qt 6.4's type registrar links a QML type to its base only by the
// base's qualified name.
class HourlyBarsPainter : public korvel::ui::ThemedPaintedItem, public DrawsTexts {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(HourlyBarsPainter)
    // Byte counts per hour, oldest first (whole numbers; QML hands them over as numbers).
    Q_PROPERTY(QVariantList upHourly READ upHourly WRITE setUpHourly NOTIFY dataChanged)
    Q_PROPERTY(QVariantList downHourly READ downHourly WRITE setDownHourly NOTIFY dataChanged)
    Q_PROPERTY(QDateTime start READ start WRITE setStart NOTIFY dataChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    Q_PROPERTY(QString downTotalValue READ downTotalValue NOTIFY dataChanged)
    Q_PROPERTY(QString downTotalUnit READ downTotalUnit NOTIFY dataChanged)
    Q_PROPERTY(QString upTotalValue READ upTotalValue NOTIFY dataChanged)
    Q_PROPERTY(QString upTotalUnit READ upTotalUnit NOTIFY dataChanged)
    // The hour labels under the bars, as drawn.
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY dataChanged)

public:
    explicit HourlyBarsPainter(QQuickItem* parent = nullptr);

    [[nodiscard]] QVariantList upHourly() const;
    void setUpHourly(const QVariantList& bytes);
    [[nodiscard]] QVariantList downHourly() const;
    void setDownHourly(const QVariantList& bytes);
    [[nodiscard]] QDateTime start() const { return m_start; }
    void setStart(const QDateTime& start);

    [[nodiscard]] bool hasData() const { return hasHourlyData(m_up, m_down); }
    [[nodiscard]] QString downTotalValue() const { return byteSize(total(m_down)).value; }
    [[nodiscard]] QString downTotalUnit() const { return byteSize(total(m_down)).unit; }
    [[nodiscard]] QString upTotalValue() const { return byteSize(total(m_up)).value; }
    [[nodiscard]] QString upTotalUnit() const { return byteSize(total(m_up)).unit; }

    void paint(QPainter* painter) override;
    [[nodiscard]] QStringList drawnTexts() const override;
    [[nodiscard]] QAccessible::Role drawnRole() const override { return QAccessible::Chart; }

signals:
    void dataChanged();

protected:
    void componentComplete() override;

private:
    static qint64 total(const QList<qint64>& bytes);

    QList<qint64> m_up;
    QList<qint64> m_down;
    QDateTime m_start;
};

}  // namespace korvel::ui
