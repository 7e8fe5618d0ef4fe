#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>

#include <functional>

namespace korvel::ui {

// The component of the QML file at `url`, compiled once per engine and kept by it, for pieces
// that C++ items make only when they are needed.
[[nodiscard]] QQmlComponent& keptComponent(QQmlEngine& engine, const QString& url);

// An item of the QML file at `url`, made as a child of `owner` in its context; `prepare` sets it up
// before its bindings first run. Null, with a warning on `owner`, when the file makes no item.
QQuickItem* makeKeptChild(QQuickItem& owner, const QString& url, const std::function<void(QQuickItem&)>& prepare = {});

}  // namespace korvel::ui
