#pragma once

#include "ui/korvel/korvel_enums.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// The brand texts in one tone of voice. There are exactly three decks, one per tone.
class KorvelCopy {
    Q_GADGET
    QML_VALUE_TYPE(korvelCopy)
    Q_PROPERTY(QString brand MEMBER brand CONSTANT)
    Q_PROPERTY(QString tagline MEMBER tagline CONSTANT)
    Q_PROPERTY(QString pitch MEMBER pitch CONSTANT)
    Q_PROPERTY(QString welcomeTitle MEMBER welcomeTitle CONSTANT)
    Q_PROPERTY(QString welcomeBody MEMBER welcomeBody CONSTANT)
    Q_PROPERTY(QString statusProtected MEMBER statusProtected CONSTANT)
    Q_PROPERTY(QString statusExposed MEMBER statusExposed CONSTANT)
    Q_PROPERTY(QString connectLabel MEMBER connectLabel CONSTANT)
    Q_PROPERTY(QString disconnectLabel MEMBER disconnectLabel CONSTANT)
    Q_PROPERTY(QString esimTitle MEMBER esimTitle CONSTANT)
    Q_PROPERTY(QString vaultTitle MEMBER vaultTitle CONSTANT)
    Q_PROPERTY(QString agentsTitle MEMBER agentsTitle CONSTANT)
    Q_PROPERTY(QString identityTitle MEMBER identityTitle CONSTANT)

public:
    // The deck of a tone; the only way to get one.
    [[nodiscard]] static const KorvelCopy& of(KorvelTone tone);

    // The technical deck; a value type needs a default.
    KorvelCopy();

    QString brand;
    QString tagline;
    QString pitch;
    QString welcomeTitle;
    QString welcomeBody;
    QString statusProtected;
    QString statusExposed;
    QString connectLabel;
    QString disconnectLabel;
    QString esimTitle;
    QString vaultTitle;
    QString agentsTitle;
    QString identityTitle;

private:
    struct Texts {
        const char16_t *brand, *tagline, *pitch, *welcomeTitle, *welcomeBody, *statusProtected, *statusExposed,
            *connectLabel, *disconnectLabel, *esimTitle, *vaultTitle, *agentsTitle, *identityTitle;
    };
    explicit KorvelCopy(const Texts& t);
};

}  // namespace korvel::ui
