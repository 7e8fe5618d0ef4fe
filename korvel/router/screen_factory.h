#pragma once

#include "router/route_table.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace korvel {

class ProviderContainer;
class Router;

// Makes the view models of the screens the router shows, from their records, the run's
// container and the router.
class ScreenFactory final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app root makes the screen factory")
    Q_DISABLE_COPY_MOVE(ScreenFactory)
    Q_PROPERTY(korvel::Router* router READ routerObject CONSTANT)

public:
    ScreenFactory(ProviderContainer& container, Router& router, QObject* parent = nullptr);

    [[nodiscard]] Router& router() const { return m_router; }

    // A new view model for one showing of `page`, owned by the caller; null for a screen that
    // takes none (or is not built yet).
    [[nodiscard]] QObject* createViewModel(const RoutePage& page) const;

    // The page of one showing of `page` with its view model, made in `host`'s context and placed
    // in `host` at its size; the page owns the view model and `host` owns the page. Null when the
    // page does not load, with the reason in `error`.
    [[nodiscard]] QQuickItem* createPage(const RoutePage& page, QQuickItem& host, QString& error) const;

private:
    [[nodiscard]] Router* routerObject() const { return &m_router; }

    ProviderContainer& m_container;
    Router& m_router;
};

}  // namespace korvel
