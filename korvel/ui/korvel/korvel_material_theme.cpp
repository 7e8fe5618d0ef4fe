#include "ui/korvel/korvel_material_theme.h"

#include <QQuickItem>

#include <array>
#include <utility>

namespace korvel::ui {
namespace {

// The roles the theme sets, with their names in an item's palette.
constexpr std::array kRoles{
    std::pair{QPalette::Window, "window"},
    std::pair{QPalette::WindowText, "windowText"},
    std::pair{QPalette::Base, "base"},
    std::pair{QPalette::AlternateBase, "alternateBase"},
    std::pair{QPalette::Text, "text"},
    std::pair{QPalette::Button, "button"},
    std::pair{QPalette::ButtonText, "buttonText"},
    std::pair{QPalette::Highlight, "highlight"},
    std::pair{QPalette::HighlightedText, "highlightedText"},
    std::pair{QPalette::Link, "link"},
    std::pair{QPalette::Mid, "mid"},
};

}  // namespace

QPalette korvelMaterialTheme(const KorvelTokens& tokens)
{
    const QColor primary = QColor::fromRgba(kAccent);
    const QColor onPrimary = Qt::white;
    QPalette palette;
    palette.setColor(QPalette::Window, tokens.background());
    palette.setColor(QPalette::WindowText, tokens.ink());
    palette.setColor(QPalette::Base, tokens.surface());
    palette.setColor(QPalette::AlternateBase, tokens.surface());
    palette.setColor(QPalette::Text, tokens.ink());
    palette.setColor(QPalette::Button, primary);
    palette.setColor(QPalette::ButtonText, onPrimary);
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, onPrimary);
    palette.setColor(QPalette::Link, primary);
    palette.setColor(QPalette::Mid, tokens.hairline());
    return palette;
}

void applyPalette(QQuickItem& root, const QPalette& palette)
{
    // An item's palette is a QML object whose colour properties stand for every colour group.
    QObject* target = root.property("palette").value<QObject*>();
    if (!target)
        return;
    for (const auto& [role, name] : kRoles)
        target->setProperty(name, palette.color(QPalette::Active, role));
}

}  // namespace korvel::ui
