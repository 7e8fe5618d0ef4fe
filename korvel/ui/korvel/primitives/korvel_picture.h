#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// A picture that C++ hands over (decoded already), drawn scaled to fit the item and centred,
// without smoothing, so the modules of a QR picture keep their hard edges. A null picture draws
// nothing. `image` holds a QImage; QML passes it on as a plain value.
// Not final: QML derives from the types it creates.
class KorvelPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(KorvelPicture)
    Q_PROPERTY(QVariant image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit KorvelPicture(QQuickItem* parent = nullptr);

    [[nodiscard]] QVariant image() const { return m_image; }
    void setImage(const QVariant& image);

    void paint(QPainter* painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};

}  // namespace korvel::ui
