#pragma once

#include "app_icon_service.h"
#include "router/page_handle.h"
#include "state/provider_container.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

namespace korvel {

class AppIconController;

// "Classic", "Neon", …
[[nodiscard]] QString appIconLabel(widgets::KorvelAppIcon icon);
// What the snackbar says about a failed icon change: the failure's text form.
[[nodiscard]] QString appIconErrorText(std::exception_ptr error);

// The appearance screen: the six launcher icons, the current one marked. On the desktop there is
// no native side for them, so none is marked and a change reports the failure.
class AppearanceViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the appearance route")
    Q_DISABLE_COPY_MOVE(AppearanceViewModel)
    // One map per icon: name, label, selected.
    Q_PROPERTY(QVariantList icons READ icons NOTIFY changed)
    // Tiles take no taps while a change runs.
    Q_PROPERTY(bool changing READ changing NOTIFY changed)

public:
    AppearanceViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~AppearanceViewModel() override;

    [[nodiscard]] QVariantList icons() const;
    [[nodiscard]] bool changing() const;

    Q_INVOKABLE void back();
    Q_INVOKABLE void select(const QString& name);

signals:
    void changed();

private:
    void controllerChanged();

    ProviderContainer& m_container;
    PageHandle m_page;
    std::shared_ptr<AppIconController> m_controller;
    AsyncValue<widgets::KorvelAppIcon> m_current;
    ProviderSubscription m_currentSubscription;
    ProviderSubscription m_controllerSubscription;
};

}  // namespace korvel
