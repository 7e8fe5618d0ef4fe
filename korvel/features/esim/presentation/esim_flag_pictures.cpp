#include "features/esim/presentation/esim_flag_pictures.h"

#include "ui/korvel/ui_log.h"
#include "uncaught_errors.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQmlEngine>

namespace korvel {
namespace {

// A flag picture is a few kilobytes; a few hundred countries fit.
constexpr qsizetype kCacheKilobytes = 8192;
// A tile shows its emoji meanwhile, so a slow service only delays the picture.
constexpr int kFetchTimeoutMs = 30'000;

// Stops a fetch whose body outgrows the limit, whatever its Content-Length says or whether it
// says anything.
void limitBody(QNetworkReply* reply)
{
    // Reading pauses once twice the limit is held, so no more is ever taken in. Not at a byte over
    // it: the reply may pause a little short of its buffer's size, which would leave a body over
    // the limit held below it, waiting for the transfer timeout.
    reply->setReadBufferSize(2 * kFlagPictureMaxBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kFlagPictureMaxBytes)
            reply->abort();
    });
    // Checked on every arrival: progress is reported at most ten times a second, and a body that
    // fills the buffer between two reports would otherwise wait, paused, for the transfer timeout.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kFlagPictureMaxBytes)
            reply->abort();
    });
}

}  // namespace

EsimFlagPictures& EsimFlagPictures::of(QQmlEngine& engine)
{
    if (auto* existing = engine.findChild<EsimFlagPictures*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new EsimFlagPictures(engine);
}

EsimFlagPictures::EsimFlagPictures(QQmlEngine& engine)
    : QObject(&engine), m_network(engine.networkAccessManager()), m_pictures(kCacheKilobytes)
{
}

QImage EsimFlagPictures::picture(const QUrl& url) const
{
    const QImage* kept = m_pictures.object(url);
    return kept ? *kept : QImage();
}

void EsimFlagPictures::fetch(const QUrl& url)
{
    if (m_pictures.contains(url) || m_fetching.contains(url))
        return;
    m_fetching.insert(url);
    detach(download(url));
}

QCoro::Task<> EsimFlagPictures::download(QUrl url)
{
    const QPointer<EsimFlagPictures> self(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(kFetchTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    limitBody(reply);
    co_await reply;
    reply->deleteLater();
    if (!self)
        co_return;
    QImage picture;
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= kFlagPictureMaxBytes)
        picture.loadFromData(reply->readAll());
    m_fetching.remove(url);
    if (picture.isNull())
        qCDebug(ui::lcUi) << "no flag picture from" << url.toString() << reply->errorString();
    else
        m_pictures.insert(url, new QImage(picture), qMax<qsizetype>(1, picture.sizeInBytes() / 1024));
    emit fetched(url);
}

}  // namespace korvel
