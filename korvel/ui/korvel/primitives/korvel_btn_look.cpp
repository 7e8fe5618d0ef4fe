#include "ui/korvel/primitives/korvel_btn_look.h"

#include <QQmlInfo>

namespace korvel::ui {

BtnStyle variantStyle(const KorvelTokens& tokens, KorvelBtnVariant variant)
{
    const QColor accent = QColor::fromRgba(kAccent);
    const QColor none = Qt::transparent;
    switch (variant) {
    case KorvelBtnVariant::primary:
        return {accent, none, Qt::white};
    case KorvelBtnVariant::secondary:
        return {tokens.surface(), tokens.hairline(), tokens.ink()};
    case KorvelBtnVariant::ghost:
        return {none, tokens.hairline(), tokens.ink()};
    case KorvelBtnVariant::outline:
        return {none, accent, accent};
    case KorvelBtnVariant::danger:
        return {none, tokens.danger(), tokens.danger()};
    case KorvelBtnVariant::tonal:
        return {QColor::fromRgba(tokens.isDark() ? 0x24FF4200 : 0x14FF4200), QColor::fromRgba(0x4DFF4200), accent};
    case KorvelBtnVariant::dangerFilled:
        return {tokens.danger(), none, Qt::white};
    case KorvelBtnVariant::dangerQuiet:
        return {none, tokens.hairline(), tokens.danger()};
    }
    return {accent, none, Qt::white};
}

BtnMetrics btnMetrics(KorvelBtnSize size)
{
    switch (size) {
    case KorvelBtnSize::lg:
        return {50, 14};
    case KorvelBtnSize::md:
        return {42, 13};
    case KorvelBtnSize::sm:
        return {36, 13};
    }
    return {50, 14};
}

BtnState btnState(bool disabled, bool pressed)
{
    return {disabled ? 0.45 : 1.0, pressed && !disabled ? 0.98 : 1.0};
}

QString btnCaption(const QString& label, KorvelTone tone)
{
    return tone == KorvelTone::bold ? label.toUpper() : label;
}

qreal btnLetter(KorvelTone tone)
{
    return tone == KorvelTone::bold ? 0.06 : -0.01;
}

void KorvelBtnLook::setTokens(const KorvelTokens& tokens)
{
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    emit changed();
}

template<typename E>
void KorvelBtnLook::setEnum(E& field, const QString& name)
{
    const std::optional<E> value = enumFromName<E>(name);
    if (!value) {
        qmlWarning(this) << "unknown " << QMetaEnum::fromType<E>().enumName() << " " << name;
        return;
    }
    if (*value == field)
        return;
    field = *value;
    emit changed();
}

void KorvelBtnLook::setVariant(const QString& variant)
{
    setEnum(m_variant, variant);
}

void KorvelBtnLook::setSize(const QString& size)
{
    setEnum(m_size, size);
}

void KorvelBtnLook::setTone(const QString& tone)
{
    setEnum(m_tone, tone);
}

void KorvelBtnLook::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    emit changed();
}

void KorvelBtnLook::setDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    emit changed();
}

void KorvelBtnLook::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    emit changed();
}

}  // namespace korvel::ui
