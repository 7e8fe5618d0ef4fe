#pragma once

#include "models/esim_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

class UrlLauncher;

// The install screen of an owned eSIM: its activation QR and LPA address, and "Confirm install",
// which hands the LPA link to the system; when nothing opens it, the page shows the manual ways.
class KorvelOwnedEsimInstallViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the install route")
    Q_DISABLE_COPY_MOVE(KorvelOwnedEsimInstallViewModel)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeMessage READ noticeMessage NOTIFY changed)
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString lpa READ lpa NOTIFY changed)
    Q_PROPERTY(QString sheetFlag READ sheetFlag NOTIFY changed)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY changed)
    Q_PROPERTY(QString manualAddress READ manualAddress NOTIFY changed)
    Q_PROPERTY(QString manualCode READ manualCode NOTIFY changed)
    Q_PROPERTY(QVariant qrPicture READ qrPictureValue NOTIFY changed)
    Q_PROPERTY(bool qrPictureShown READ qrPictureShown NOTIFY changed)
    Q_PROPERTY(int sheetCard READ sheetCard NOTIFY changed)

public:
    // The install card of the manual sheet: the LPA link's QR code, the QR sent as a picture, the
    // note that this picture cannot be shown, or the SM-DP+ address and activation code.
    enum SheetCard { LpaQr, QrPicture, QrUnavailable, ManualCode };
    Q_ENUM(SheetCard)

    KorvelOwnedEsimInstallViewModel(ProviderContainer& container, PageHandle page, QString iccid,
                                    QObject* parent = nullptr);
    ~KorvelOwnedEsimInstallViewModel() override;

    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool loaded() const { return esim() != nullptr; }
    // The notice of an unknown ICCID or a failed load; empty otherwise.
    [[nodiscard]] QString noticeTitle() const;
    [[nodiscard]] QString noticeMessage() const;
    [[nodiscard]] QString countryCode() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString lpa() const;
    [[nodiscard]] QString sheetFlag() const;
    [[nodiscard]] QString sheetTitle() const;
    [[nodiscard]] QString manualAddress() const;
    [[nodiscard]] QString manualCode() const;
    // The QR sent as a picture; null when there is none or it cannot be shown.
    [[nodiscard]] QImage qrPicture() const { return esim() && m_picture ? *m_picture : QImage(); }
    // The same, for the page's picture item.
    [[nodiscard]] QVariant qrPictureValue() const { return QVariant::fromValue(qrPicture()); }
    // The install screen shows the picture only without an LPA link, and only a readable one.
    [[nodiscard]] bool qrPictureShown() const { return lpa().isEmpty() && !qrPicture().isNull(); }
    [[nodiscard]] int sheetCard() const;

    // Pops when there is a page to go back to, else shows the eSIM tab.
    Q_INVOKABLE void back();
    Q_INVOKABLE void confirm();

signals:
    void changed();
    // Nothing opened the link although one was tried: say so before the manual ways.
    void installFallbackNotice();
    void fallbackSheetRequested();

private:
    [[nodiscard]] const KorvelEsim* esim() const;
    [[nodiscard]] QString sheetCountry() const;

    PageHandle m_page;
    std::shared_ptr<UrlLauncher> m_launcher;
    bool m_valid = false;
    AsyncValue<KorvelEsim> m_detail;
    std::optional<QImage> m_picture;  // decoded once per answer
    ProviderSubscription m_subscription;
};

}  // namespace korvel
