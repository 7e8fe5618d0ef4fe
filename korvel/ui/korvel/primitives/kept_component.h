#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>

namespace korvel::ui {

// The component of the QML file at `url`, compiled once per engine and kept by it, for pieces
// that C++ items make only when they are needed.
[[nodiscard]] QQmlComponent& keptComponent(QQmlEngine& engine, const QString& url);

}  // namespace korvel::ui
