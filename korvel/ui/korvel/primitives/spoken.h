#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// How a screen reader hears several texts of one thing (a row, a card, a result) as one name.
// QML reads it as `Spoken`.
class Spoken final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(Spoken)

public:
    explicit Spoken(QObject* parent = nullptr) : QObject(parent) {}
    ~Spoken() override = default;

    // The parts that say something, in order, joined as the user's language lists them.
    Q_INVOKABLE [[nodiscard]] static QString phrase(const QStringList& parts);
};

}  // namespace korvel::ui
