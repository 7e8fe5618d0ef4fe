#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace korvel {

// One line of the system ping utility's output, read as what it reports.
struct PingReading {
    enum class Kind { echoReply, timeExceeded, requestTimeout, unknownHost, summary };

    Kind kind = Kind::summary;
    // The responder, numeric as the utility printed it (echo replies and time-exceeded notices).
    std::optional<QString> address;
    std::optional<int> sequence;
    std::optional<int> ttl;
    // The echo reply's round trip in microseconds.
    std::optional<qint64> timeUs;

    // Whether the reading is an answer from someone: an echo reply or a time-exceeded notice.
    [[nodiscard]] bool isAnswer() const { return kind == Kind::echoReply || kind == Kind::timeExceeded; }
};

// The reading of one output line (Linux iputils and the BSD forms), none for any other line.
[[nodiscard]] std::optional<PingReading> readPingLine(QStringView line);

}  // namespace korvel
