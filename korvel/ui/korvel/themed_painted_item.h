#pragma once

#include "ui/korvel/korvel_tokens.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

class KorvelTheme;

// A painted item that draws with the colour set of the KorvelTheme holder above it and repaints
// when that set changes.
class ThemedPaintedItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_DISABLE_COPY_MOVE(ThemedPaintedItem)

public:
    explicit ThemedPaintedItem(QQuickItem* parent = nullptr);

    [[nodiscard]] KorvelTokens tokens();

protected:
    void componentComplete() override;
    // Takes a new colour set in; repaints by default.
    virtual void applyTokens() { update(); }

private:
    KorvelTheme* theme();

    QPointer<KorvelTheme> m_theme;
};

}  // namespace korvel::ui
