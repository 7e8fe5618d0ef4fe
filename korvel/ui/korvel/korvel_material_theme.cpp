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

QColor mix(const QColor& from, const QColor& to, qreal t)
{
    const auto channel = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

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

MaterialThemeTransition::MaterialThemeTransition(QQuickItem& root, const QPalette& initial)
    : QObject(&root), m_root(root)
{
    apply(initial);
    m_animation.setDuration(kDurationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        QPalette blended;
        for (const auto& [role, name] : kRoles)
            blended.setColor(role, mix(m_from.color(role), m_to.color(role), t));
        apply(blended);
    });
}

void MaterialThemeTransition::show(const QPalette& target)
{
    m_animation.stop();
    m_from = m_shown;
    m_to = target;
    m_animation.start();
}

void MaterialThemeTransition::apply(const QPalette& palette)
{
    m_shown = palette;
    // An item's palette is a QML object whose colour properties stand for every colour group;
    // colours set there count as chosen, so controls below take them over their style's own.
    QObject* target = m_root.property("palette").value<QObject*>();
    if (!target)
        return;
    for (const auto& [role, name] : kRoles)
        target->setProperty(name, palette.color(QPalette::Active, role));
}

}  // namespace korvel::ui
