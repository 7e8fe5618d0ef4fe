#include "features/esim/presentation/esim_flag_picture.h"

#include "features/esim/presentation/esim_flag_pictures.h"

#include <QQmlEngine>

namespace korvel {

EsimFlagPicture::EsimFlagPicture(QQuickItem* parent) : SharedPictureItem(parent)
{
    // The picture is cut to the item where its aspect differs.
    setClip(true);
}

void EsimFlagPicture::setSource(const QUrl& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    if (isComponentComplete())
        load();
}

void EsimFlagPicture::componentComplete()
{
    SharedPictureItem::componentComplete();
    load();
}

void EsimFlagPicture::load()
{
    m_picture = QImage();
    repicture();
    QQmlEngine* engine = qmlEngine(this);
    if (m_source.isEmpty() || !engine) {
        setStatus(Status::Null);
        return;
    }
    EsimFlagPictures& pictures = EsimFlagPictures::of(*engine);
    setStatus(Status::Loading);
    connect(&pictures, &EsimFlagPictures::fetched, this, &EsimFlagPicture::take, Qt::UniqueConnection);
    if (!pictures.picture(m_source).isNull())
        take(m_source);
    else
        pictures.fetch(m_source);
}

void EsimFlagPicture::take(const QUrl& url)
{
    QQmlEngine* engine = qmlEngine(this);
    if (url != m_source || m_status != Status::Loading || !engine)
        return;
    m_picture = EsimFlagPictures::of(*engine).picture(url);
    repicture();
    setStatus(m_picture.isNull() ? Status::Error : Status::Ready);
}

void EsimFlagPicture::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

QImage EsimFlagPicture::picture(qreal) const
{
    return m_picture;
}

QRectF EsimFlagPicture::pictureRect(const QImage& picture) const
{
    // Covers the item with the picture's aspect, centred.
    const QSizeF covering = QSizeF(picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    return {QPointF((width() - covering.width()) / 2, (height() - covering.height()) / 2), covering};
}

}  // namespace korvel
