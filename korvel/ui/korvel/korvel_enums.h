#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>

#include <optional>

namespace korvel {
namespace ui {
Q_NAMESPACE

// The appearance mode the user picked.
enum class KorvelMode { dark, light, system };
Q_ENUM_NS(KorvelMode)

// The voice of the brand texts.
enum class KorvelTone { editorial, technical, bold };
Q_ENUM_NS(KorvelTone)

// The glyphs of the icon set, in their fixed order.
enum class KorvelIconName {
    shield,
    sim,
    key,
    mask,
    bot,
    globe,
    settings,
    chevRight,
    chevLeft,
    chevDown,
    check,
    plus,
    x,
    copy,
    search,
    dot,
    eye,
    eyeOff,
    lock,
    user,
    mail,
    phone,
    card,
    zap,
    refresh,
    signal,
    share,
    more,
    warning,
    split,
    help,
    sun,
    moon,
    desktop,
    play,
    house,
    checkCircle,
    info,
    qr,
    speedometer,
    server,
    errorOutline,
    bell,
    route,
    rule,
    trash,
    reload
};
Q_ENUM_NS(KorvelIconName)

// `dangerFilled`: the danger colour as the fill, for a confirmation that destroys something;
// `dangerQuiet`: the danger colour for the caption alone, in a hairline box, for a row's own
// destructive action that should not outshout the row.
enum class KorvelBtnVariant { primary, secondary, ghost, outline, danger, tonal, dangerFilled, dangerQuiet };
Q_ENUM_NS(KorvelBtnVariant)

enum class KorvelBtnSize { lg, md, sm };
Q_ENUM_NS(KorvelBtnSize)

// The text form every design-system enumeration shares: "KorvelMode.dark".
template<typename E>
[[nodiscard]] QString enumText(E value)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    return QString::fromLatin1(meta.enumName()) + u'.' + QString::fromLatin1(meta.valueToKey(int(value)));
}

// The bare value name, which is also the stored form: "dark".
template<typename E>
[[nodiscard]] QString enumName(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

// The value whose name equals `name` exactly (case-sensitive, unqualified).
template<typename E>
[[nodiscard]] std::optional<E> enumFromName(const QString& name)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (name == QLatin1String(meta.key(i)))
            return E(meta.value(i));
    }
    return std::nullopt;
}

}  // namespace ui
}  // namespace korvel
