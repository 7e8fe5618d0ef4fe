#pragma once

#include "ui/korvel/themed_painted_item.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QPainter;

namespace korvel {

// The trend line's points in an area of `size` (y grows downwards): evenly spread across the
// width (one value sits in the middle), the lowest value 1 above the bottom edge and the highest
// 1 below the top; a flat series lies along the bottom.
[[nodiscard]] QList<QPointF> esimSparklinePoints(const std::vector<double>& series, QSizeF size);

// The usage trend of an owned eSIM: an accent line over a faint fill down to a hairline baseline.
// Not final: QML derives from the types it creates. The base is spelled in full: Qt 6.4's type
// registrar links a QML type to its base only by the base's qualified name.
class EsimUsageSparkline : public korvel::ui::ThemedPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(EsimUsageSparkline)
    Q_PROPERTY(QVariantList series READ series WRITE setSeries NOTIFY seriesChanged)

public:
    explicit EsimUsageSparkline(QQuickItem* parent = nullptr);

    [[nodiscard]] QVariantList series() const;
    void setSeries(const QVariantList& series);

    void paint(QPainter* painter) override;

signals:
    void seriesChanged();

private:
    std::vector<double> m_series;
};

}  // namespace korvel
