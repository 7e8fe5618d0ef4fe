#pragma once

#include "state/provider_container.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class Router;

// The services hub: one card per service of the suite, each pushing its route (guests are led on
// to the welcome screen by the router), and the footer with the application's version.
class KorvelMoreHubViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the services hub route")
    Q_DISABLE_COPY_MOVE(KorvelMoreHubViewModel)
    Q_PROPERTY(QString footer READ footer NOTIFY footerChanged)

public:
    KorvelMoreHubViewModel(ProviderContainer& container, Router& router, QObject* parent = nullptr);

    // The suite's name until the version is known, then the name with version and build.
    [[nodiscard]] QString footer() const;

    Q_INVOKABLE void open(const QString& location);

signals:
    void footerChanged();

private:
    ProviderContainer& m_container;
    Router& m_router;
    ProviderSubscription m_subscription;
};

}  // namespace korvel
