#pragma once

#include "ui/korvel/shared_picture_item.h"

#include <QImage>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// A coverage tile's flag picture from `source`, filling the item and cut to it (the picture's
// aspect kept). It shows nothing until the picture has arrived, and nothing when it cannot: a flag
// picture that fails (offline, or a flag the service lacks) is expected, so it says so through
// `status` without a warning, and the tile's emoji stays.
// Not final: QML derives from the types it creates.
class EsimFlagPicture : public korvel::ui::SharedPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(EsimFlagPicture)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum class Status {
        Null,     // no source
        Loading,  // the picture is on its way
        Ready,    // the picture shows
        Error,    // the picture could not be fetched or read; nothing shows
    };
    Q_ENUM(Status)

    explicit EsimFlagPicture(QQuickItem* parent = nullptr);

    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    [[nodiscard]] Status status() const { return m_status; }

signals:
    void sourceChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    [[nodiscard]] QImage picture(qreal devicePixelRatio) const override;
    [[nodiscard]] QRectF pictureRect(const QImage& picture) const override;

private:
    void load();
    void take(const QUrl& url);
    void setStatus(Status status);

    QUrl m_source;
    Status m_status = Status::Null;
    QImage m_picture;
};

}  // namespace korvel
