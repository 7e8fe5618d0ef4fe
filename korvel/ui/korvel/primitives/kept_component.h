#pragma once

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QString>

#include <functional>

namespace korvel::ui {

// An item of `component`, made in `context` as a child of `owner`; `prepare` sets it up before its
// bindings first run. Null, with a warning on `owner`, when the component makes no item.
QQuickItem* makeChild(QQuickItem& owner, QQmlComponent& component, QQmlContext* context,
                      const std::function<void(QQuickItem&)>& prepare = {});

// The same from the QML file at `url`, in `owner`'s context: its component is compiled once per
// engine and kept by it, for pieces that C++ items make only when they are needed.
QQuickItem* makeKeptChild(QQuickItem& owner, const QString& url, const std::function<void(QQuickItem&)>& prepare = {});

}  // namespace korvel::ui
