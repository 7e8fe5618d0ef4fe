#pragma once

#include "router/screen_factory.h"
#include "state/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class QQmlEngine;
class QQuickItem;

namespace korvel {

class KorvelLocaleController;
class Router;
namespace ui {
class KorvelThemeController;
}

// The app root: the container with the start-up overrides for the whole run, the router, the
// language choice and the appearance, and the root page that draws them.
class KorvelApp final : public QObject {
    Q_OBJECT
    // Named apart from KorvelApp.qml, the root page it builds.
    QML_NAMED_ELEMENT(KorvelAppRoot)
    QML_UNCREATABLE("The program creates the app root")
    Q_PROPERTY(korvel::ScreenFactory* screens READ screens CONSTANT)

public:
    explicit KorvelApp(std::vector<Override> overrides, QObject* parent = nullptr);
    ~KorvelApp() override;
    Q_DISABLE_COPY_MOVE(KorvelApp)

    [[nodiscard]] ProviderContainer& container() { return m_container; }
    [[nodiscard]] Router& router() const { return *m_router; }

    // The root page's QML.
    [[nodiscard]] static QUrl rootPageUrl();

    // Builds the root page in `engine`; null (with the reason logged) when it cannot load.
    [[nodiscard]] QQuickItem* createRootItem(QQmlEngine& engine);

    // Makes the view models of the pages the router shows.
    [[nodiscard]] ScreenFactory* screens() const { return m_screens.get(); }

private:
    // Registers the device for push on each sign-in, by magic link or by the older session.
    void listenForSignIns();
    void registerForPush(const QString& userId);

    ProviderContainer m_container;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<ScreenFactory> m_screens;
    std::shared_ptr<KorvelLocaleController> m_locale;
    std::shared_ptr<ui::KorvelThemeController> m_theme;
    ProviderSubscription m_magicLinkSignIns;
    ProviderSubscription m_olderSessionSignIns;
};

}  // namespace korvel
