#include "features/network/data/ping_line.h"

#include <QRegularExpression>

namespace korvel {
namespace {

// "64 bytes from 10.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms", also with "name (address)" and
// BSD's "icmp_seq=0" counting from 0.
const QRegularExpression kEchoReply(QStringLiteral(
    R"(^\d+ bytes from (?:[^\s()]+ \()?([0-9A-Fa-f.:%\w-]+?)\)?: icmp_[rs]eq=(\d+) ttl=(\d+) time[=<]([0-9]+(?:\.[0-9]+)?) ?ms)"));
// Linux: "From 10.0.0.1 icmp_seq=1 Time to live exceeded" (older: "From 10.0.0.1: …"), over IPv6
// "From fd00::1 icmp_seq=1 Time exceeded: Hop limit"; BSD: "36 bytes from 10.0.0.1: Time to live
// exceeded".
const QRegularExpression kTimeExceeded(
    QStringLiteral(
        R"(^(?:From|\d+ bytes from) (?:[^\s()]+ \()?([0-9A-Fa-f.:%\w-]+?)\)?:?(?: icmp_seq=(\d+))?:? (?:Time to live exceeded|Time exceeded: Hop limit))"),
    QRegularExpression::CaseInsensitiveOption);
// BSD: "Request timeout for icmp_seq 0".
const QRegularExpression kRequestTimeout(QStringLiteral(R"(^Request timeout for icmp_seq[ =](\d+))"));
// "ping: nosuch.invalid: Name or service not known", "ping: unknown host nosuch",
// "ping: cannot resolve nosuch: Unknown host", "…: Temporary failure in name resolution".
const QRegularExpression kUnknownHost(
    QStringLiteral(
        R"(^ping: .*(?:Name or service not known|unknown host|cannot resolve|Temporary failure in name resolution|No address associated with hostname))"),
    QRegularExpression::CaseInsensitiveOption);
// "1 packets transmitted, 1 received, 0% packet loss, time 0ms" and BSD's "… packets received …".
const QRegularExpression kSummary(QStringLiteral(R"(^\d+ packets transmitted, \d+ (?:packets )?received)"));

// "0.045" as 45 microseconds.
qint64 microseconds(const QString& milliseconds)
{
    const qsizetype dot = milliseconds.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? milliseconds : milliseconds.left(dot);
    QString fraction = dot < 0 ? QString() : milliseconds.mid(dot + 1);
    fraction = fraction.left(3).leftJustified(3, QLatin1Char('0'));
    return whole.toLongLong() * 1000 + fraction.toLongLong();
}

}  // namespace

std::optional<PingReading> readPingLine(QStringView line)
{
    const QString text = line.trimmed().toString();
    if (const auto m = kEchoReply.match(text); m.hasMatch()) {
        return PingReading{PingReading::Kind::echoReply, m.captured(1), m.captured(2).toInt(), m.captured(3).toInt(),
                           microseconds(m.captured(4))};
    }
    if (const auto m = kTimeExceeded.match(text); m.hasMatch()) {
        std::optional<int> sequence;
        if (m.hasCaptured(2))
            sequence = m.captured(2).toInt();
        return PingReading{PingReading::Kind::timeExceeded, m.captured(1), sequence, std::nullopt, std::nullopt};
    }
    if (const auto m = kRequestTimeout.match(text); m.hasMatch())
        return PingReading{PingReading::Kind::requestTimeout, std::nullopt, m.captured(1).toInt(), std::nullopt,
                           std::nullopt};
    if (kUnknownHost.match(text).hasMatch())
        return PingReading{PingReading::Kind::unknownHost, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (kSummary.match(text).hasMatch())
        return PingReading{PingReading::Kind::summary, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    return std::nullopt;
}

}  // namespace korvel
