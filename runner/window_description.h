#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace korvel::runner {

// The main window as the program's window description resource gives it.
struct WindowDescription {
    QString title;
    QRect frame;
    QSize minimumSize;

    static constexpr const char* kResource = ":/runner/main_window.json";
    [[nodiscard]] static WindowDescription fromResource(const QString& path = QLatin1String(kResource));
};

}  // namespace korvel::runner
