#pragma once

#include "models/esim_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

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

public:
    KorvelOwnedEsimInstallViewModel(ProviderContainer& container, PageHandle page, QString iccid,
                                    QObject* parent = nullptr);
    ~KorvelOwnedEsimInstallViewModel() override;

    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool loaded() const { return m_detail.hasValue() && m_valid; }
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
    ProviderSubscription m_subscription;
};

}  // namespace korvel
