#pragma once

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

class QNetworkAccessManager;
class QQmlEngine;

namespace korvel {

// The largest flag picture body read: the service's are a few kilobytes, and a larger body is
// refused (the tile keeps its emoji) rather than held in memory and decoded.
inline constexpr qint64 kFlagPictureMaxBytes = 256 * 1024;

// The flag pictures of one QML engine's coverage tiles, fetched through the engine's network
// access: one fetch per picture however many tiles show it, and fetched pictures are kept. A
// picture that cannot be fetched or read is expected (offline, or a flag the service lacks), so it
// is only logged at debug level, and a later ask fetches it again.
class EsimFlagPictures final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EsimFlagPictures)

public:
    [[nodiscard]] static EsimFlagPictures& of(QQmlEngine& engine);

    // The picture fetched from `url`; null while it is not (yet).
    [[nodiscard]] QImage picture(const QUrl& url) const;
    // Fetches `url` unless its picture is kept or already on its way; `fetched` follows.
    void fetch(const QUrl& url);

signals:
    // The fetch of `url` ended, with its picture kept or, when it failed, without one.
    void fetched(const QUrl& url);

private:
    explicit EsimFlagPictures(QQmlEngine& engine);
    QCoro::Task<> download(QUrl url);

    QNetworkAccessManager* m_network;
    QCache<QUrl, QImage> m_pictures;
    QSet<QUrl> m_fetching;
};

}  // namespace korvel
