#pragma once

#include "router/page_handle.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class QObject;

namespace korvel {

class ProviderContainer;
class Router;

// What a screen's view model is made from: the run's container, the arguments the route gave the
// screen, the router it navigates with and the handle of its own page, through which it leaves.
struct ScreenContext {
    ProviderContainer& container;
    const QVariantMap& arguments;
    Router& router;
    PageHandle page;
};

// One screen, kept beside its feature. A screen `X` has its page `XPage.qml` in `folder` (a
// folder of the QML module, such as "features/settings/presentation") and its view model
// `XViewModel`, made by `viewModel` for each showing of the page; the page owns it.
struct ScreenRecord {
    QString id;
    QString folder;
    std::function<QObject*(const ScreenContext&)> viewModel;

    [[nodiscard]] QUrl pageUrl() const;
};

// The screens the router can show. A feature adds its record once, at load time, through a
// namespace-scope ScreenRegistration beside the screen.
class ScreenRecords final {
public:
    // The record of `id`, or null for a route whose screen is not built yet.
    [[nodiscard]] static const ScreenRecord* find(const QString& id);
    // The page that shows `id`: its record's, or the placeholder that names the route.
    [[nodiscard]] static QUrl pageUrl(const QString& id);
    [[nodiscard]] static QList<QString> ids();

private:
    friend class ScreenRegistration;
    static void add(ScreenRecord record);
};

class ScreenRegistration final {
public:
    explicit ScreenRegistration(ScreenRecord record) { ScreenRecords::add(std::move(record)); }
};

}  // namespace korvel
