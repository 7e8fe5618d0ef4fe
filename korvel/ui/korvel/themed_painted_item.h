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
    // Under the software renderer, paints straight into the frame rather than through a picture
    // of its own: for small items built often (list rows, page chrome).
    void setPaintsDirectly(bool direct) { m_paintsDirectly = direct; }
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    KorvelTheme* theme();

    QPointer<KorvelTheme> m_theme;
    bool m_paintsDirectly = false;
};

}  // namespace korvel::ui
