#pragma once

#include "models/esim_models.h"
#include "platform/desktop_services.h"

#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

// Installing an owned eSIM: the install link handed to the system, and the parts of the manual
// install card.
namespace korvel {

enum class EsimInstallLaunchTarget { lpa };

[[nodiscard]] QString toString(EsimInstallLaunchTarget target);

struct EsimInstallLaunchResult {
    bool launched = false;
    std::vector<EsimInstallLaunchTarget> tried;
};

// The eSIM's LPA text to open: `lpa`, else an activation code that starts with "LPA:".
[[nodiscard]] std::optional<QString> esimLpaPayload(const KorvelEsim& esim);
// The payload as an "LPA:" link; any other scheme (or no valid link) is not handed on.
[[nodiscard]] std::optional<QUrl> esimInstallLink(const std::optional<QString>& payload);

// Asks the system to open the install link; never fails. Not opened (no link, a refusal, an
// error) means the caller shows the manual install ways.
[[nodiscard]] QCoro::Task<EsimInstallLaunchResult> launchEsimInstall(std::shared_ptr<UrlLauncher> launcher,
                                                                     KorvelEsim esim);

struct EsimManualInstall {
    std::optional<QString> smdpAddress;
    std::optional<QString> activationCode;
};
// "LPA:1$<address>$<code>" splits into address and code; otherwise the fields as they are.
[[nodiscard]] EsimManualInstall esimManualInstall(const KorvelEsim& esim);

// The bytes of a Base64 QR image ("data:…;base64," prefixes dropped); none when not Base64.
[[nodiscard]] std::optional<QByteArray> esimQrImageBytes(const KorvelEsim& esim);

// The eSIM's QR sent as a Base64 picture, decoded: none when it sends none (no `qr`, another
// source, an empty `src`); a null image when it sent one that cannot be shown: not Base64, not a
// picture, or absurdly large (more text than kMaxQrPictureText, or a side above kMaxQrPictureSide).
inline constexpr qsizetype kMaxQrPictureText = 1 << 20;
inline constexpr int kMaxQrPictureSide = 4096;
[[nodiscard]] std::optional<QImage> esimQrPicture(const KorvelEsim& esim);

}  // namespace korvel
