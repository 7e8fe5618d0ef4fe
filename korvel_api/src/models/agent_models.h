#pragma once

#include "util/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

// A delegated access key with its scopes and monthly spending cap.
struct Agent {
    qint64 id = 0;
    QString name;
    QStringList scopes;
    qint64 spendCapCents = 0;
    qint64 spentCents = 0;
    bool active = false;
    std::optional<QString> token;  // the agent's secret; only the creation answer carries it

    // Fails when "id" is missing or not a number.
    [[nodiscard]] static Agent fromJson(const Json& object);
};

}  // namespace korvel
