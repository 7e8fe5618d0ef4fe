#pragma once

#include "ui/korvel/korvel_enums.h"
#include "ui/korvel/korvel_tokens.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// The colours a variant resolves to. A transparent fill or border means none.
struct BtnStyle {
    QColor fill;
    QColor border;
    QColor foreground;
};
[[nodiscard]] BtnStyle variantStyle(const KorvelTokens& tokens, KorvelBtnVariant variant);

// Height and caption size of a button size.
struct BtnMetrics {
    qreal height;
    qreal fontSize;
};
[[nodiscard]] BtnMetrics btnMetrics(KorvelBtnSize size);

// Opacity and scale of a button in a state: dimmed when disabled, shrunk while pressed (never
// when disabled).
struct BtnState {
    qreal opacity;
    qreal scale;
};
[[nodiscard]] BtnState btnState(bool disabled, bool pressed);

// The caption: capitals (locale-independent) in the bold tone.
[[nodiscard]] QString btnCaption(const QString& label, KorvelTone tone);
// The caption's letter spacing as a fraction of its size.
[[nodiscard]] qreal btnLetter(KorvelTone tone);

// What KorvelBtn draws, recomputed from its inputs: the button's view model.
// Not final: QML derives from the types it creates.
class KorvelBtnLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(KorvelBtnLook)
    Q_PROPERTY(korvel::ui::KorvelTokens tokens READ tokens WRITE setTokens NOTIFY changed)
    Q_PROPERTY(QString variant READ variant WRITE setVariant NOTIFY changed)
    Q_PROPERTY(QString size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(QString tone READ tone WRITE setTone NOTIFY changed)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
    Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY changed)
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY changed)
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(bool hasBorder READ hasBorder NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(qreal opacity READ opacity NOTIFY changed)
    Q_PROPERTY(qreal scale READ scale NOTIFY changed)
    Q_PROPERTY(qreal height READ height NOTIFY changed)
    Q_PROPERTY(qreal fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(qreal letter READ letter NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)

public:
    explicit KorvelBtnLook(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] const KorvelTokens& tokens() const { return m_tokens; }
    void setTokens(const KorvelTokens& tokens);
    [[nodiscard]] QString variant() const { return enumName(m_variant); }
    void setVariant(const QString& variant);
    [[nodiscard]] QString size() const { return enumName(m_size); }
    void setSize(const QString& size);
    [[nodiscard]] QString tone() const { return enumName(m_tone); }
    void setTone(const QString& tone);
    [[nodiscard]] QString label() const { return m_label; }
    void setLabel(const QString& label);
    [[nodiscard]] bool disabled() const { return m_disabled; }
    void setDisabled(bool disabled);
    [[nodiscard]] bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);

    [[nodiscard]] QColor fill() const { return variantStyle(m_tokens, m_variant).fill; }
    [[nodiscard]] QColor border() const { return variantStyle(m_tokens, m_variant).border; }
    [[nodiscard]] bool hasBorder() const { return border().alpha() > 0; }
    [[nodiscard]] QColor foreground() const { return variantStyle(m_tokens, m_variant).foreground; }
    [[nodiscard]] qreal opacity() const { return btnState(m_disabled, m_pressed).opacity; }
    [[nodiscard]] qreal scale() const { return btnState(m_disabled, m_pressed).scale; }
    [[nodiscard]] qreal height() const { return btnMetrics(m_size).height; }
    [[nodiscard]] qreal fontSize() const { return btnMetrics(m_size).fontSize; }
    [[nodiscard]] qreal letter() const { return btnLetter(m_tone); }
    [[nodiscard]] QString caption() const { return btnCaption(m_label, m_tone); }

signals:
    void changed();

private:
    template<typename E>
    void setEnum(E& field, const QString& name);

    KorvelTokens m_tokens;
    KorvelBtnVariant m_variant = KorvelBtnVariant::primary;
    KorvelBtnSize m_size = KorvelBtnSize::lg;
    KorvelTone m_tone = KorvelTone::technical;
    QString m_label;
    bool m_disabled = false;
    bool m_pressed = false;
};

}  // namespace korvel::ui
