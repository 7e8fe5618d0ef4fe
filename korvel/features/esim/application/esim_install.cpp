/*
 * Turns an eSIM's activation fields into ways to install it. For the direct way, the payload is
 * picked, checked as a link and handed to the system launcher. The manual way splits the
 * activation code into its parts, and the QR way decodes a picture that came as Base64 text.
 */
#include "features/esim/application/esim_install.h"

#include <QBuffer>
#include <QImageReader>

namespace korvel {

QString toString(EsimInstallLaunchTarget)
{
    return QStringLiteral("EsimInstallLaunchTarget.lpa");
}

std::optional<QString> esimLpaPayload(const KorvelEsim& esim)
{
    // Trimming comes before the test, so an `lpa` of blanks alone falls through to the activation
    // code.
    if (const QString lpa = esim.lpa.value_or(QString()).trimmed(); !lpa.isEmpty())
        return lpa;
    if (const QString code = esim.activationCode.value_or(QString()).trimmed(); code.startsWith(QLatin1String("LPA:")))
        return code;
    return std::nullopt;
}

std::optional<QUrl> esimInstallLink(const std::optional<QString>& payload)
{
    const QString text = payload.value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // Only the activation scheme leaves the app: a payload naming any other scheme could open
    // an arbitrary link or program.
    if (!url.isValid() || url.scheme().compare(QLatin1String("lpa"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url;
}

// The parameters are taken by value because the coroutine can outlive the caller's arguments. An
// empty `tried` tells the caller there was no link; a failed launch leaves the target listed with
// `launched` false.
QCoro::Task<EsimInstallLaunchResult> launchEsimInstall(std::shared_ptr<UrlLauncher> launcher, KorvelEsim esim)
{
    EsimInstallLaunchResult result;
    const std::optional<QUrl> link = esimInstallLink(esimLpaPayload(esim));
    if (!link)
        co_return result;
    result.tried.push_back(EsimInstallLaunchTarget::lpa);
    try {
        auto launching = launcher->launch(*link);
        co_await std::move(launching);
        result.launched = true;
    } catch (...) {
        // Not opened: the caller offers the manual ways.
    }
    co_return result;
}

EsimManualInstall esimManualInstall(const KorvelEsim& esim)
{
    if (esim.activationCode && esim.activationCode->startsWith(QLatin1String("LPA:"))) {
        // "LPA:1$host$CODE" gives three parts, of which "host" and "CODE" are used. A separate
        // smdpAddress wins over the one in the code, and with fewer than three parts the raw
        // fields are returned.
        const QStringList parts = esim.activationCode->split(QLatin1Char('$'));
        if (parts.size() >= 3)
            return {esim.smdpAddress ? esim.smdpAddress : std::optional<QString>(parts[1]), parts[2]};
    }
    return {esim.smdpAddress, esim.activationCode};
}

std::optional<QByteArray> esimQrImageBytes(const KorvelEsim& esim)
{
    if (!esim.qr || esim.qr->source != QLatin1String("base64") || esim.qr->src.value_or(QString()).isEmpty())
        return std::nullopt;
    QString text = *esim.qr->src;
    if (text.startsWith(QLatin1String("data:")))
        text = text.mid(text.lastIndexOf(QLatin1Char(',')) + 1);
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QImage> esimQrPicture(const KorvelEsim& esim)
{
    // Repeats the test of esimQrImageBytes, whose empty result does not tell "none sent" from "not
    // decodable"; here the first gives no value and the second a null image.
    if (!esim.qr || esim.qr->source != QLatin1String("base64") || esim.qr->src.value_or(QString()).isEmpty())
        return std::nullopt;
    // Checked before decoding: 1,048,576 characters of Base64 already stand for about 786,000
    // bytes.
    if (esim.qr->src->size() > kMaxQrPictureText)
        return QImage();
    const std::optional<QByteArray> bytes = esimQrImageBytes(esim);
    if (!bytes)
        return QImage();
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header, so a huge picture is refused before it is decoded.
    const QSize size = reader.size();
    // A format that cannot report its size without decoding gives an invalid size and is refused
    // as well.
    if (!size.isValid() || size.width() > kMaxQrPictureSide || size.height() > kMaxQrPictureSide)
        return QImage();
    QImage picture;
    if (!reader.read(&picture))
        return QImage();
    return picture;
}

}  // namespace korvel
