#pragma once

#include "util/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace korvel {

// The signed-in user. Readers below throw DataFormatError for a missing required member, a member
// of the wrong JSON type or a date-time that does not parse.
struct User {
    QString id;
    QString email;
    bool emailVerified = false;
    QString provider;
    QString locale = QStringLiteral("en");
    QDateTime createdAt;
    std::optional<QString> fullName;
    std::optional<QString> avatarUrl;
    std::optional<QDateTime> lastActiveAt;

    [[nodiscard]] static User fromJson(const Json& object);
};

struct TokenPair {
    QString accessToken;
    QString tokenType = QStringLiteral("Bearer");
    qint64 expiresIn = 0;
    QString refreshToken;
    qint64 refreshExpiresIn = 0;

    [[nodiscard]] static TokenPair fromJson(const Json& object);
    // Never shows a token.
    [[nodiscard]] QString toString() const;
};

// The device of one signed-in session.
struct Device {
    QString id;
    QString platform;
    QString model;
    std::optional<QString> osVersion;
    QString appVersion;
    QDateTime createdAt;  // the epoch when absent
    std::optional<QDateTime> lastSeenAt;

    [[nodiscard]] static Device fromJson(const Json& object);
};

struct Session {
    QString id;
    Device device;
    QDateTime createdAt;
    QDateTime lastSeenAt;
    bool isCurrent = false;

    [[nodiscard]] static Session fromJson(const Json& object);
};

struct SessionList {
    std::vector<Session> sessions;

    [[nodiscard]] static SessionList fromJson(const Json& object);
};

}  // namespace korvel
