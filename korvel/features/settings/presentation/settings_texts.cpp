#include "features/settings/presentation/settings_texts.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace korvel {

QString nameFromEmail(const QString& address, const QString& fallback)
{
    const QString local = address.section(QLatin1Char('@'), 0, 0).trimmed();
    if (local.isEmpty() || local == QStringLiteral("…"))
        return fallback;
    static const QRegularExpression separators(QStringLiteral("[._-]+"));
    QStringList pieces = local.split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return fallback;
    for (QString& piece : pieces)
        piece = piece.left(1).toUpper() + piece.mid(1);
    return pieces.join(QLatin1Char(' '));
}

QString initialsFrom(const QString& name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return words[0].left(2).toUpper();
    return (words[0].left(1) + words[1].left(1)).toUpper();
}

bool isDnsIpLiteral(const QString& piece)
{
    if (piece.contains(QLatin1Char(':'))) {
        const QHostAddress address(piece);
        return address.protocol() == QAbstractSocket::IPv6Protocol && address.scopeId().isEmpty();
    }
    const QStringList parts = piece.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,3}$"));
    for (const QString& part : parts)
        if (!number.match(part).hasMatch() || part.toInt() > 255)
            return false;
    return true;
}

std::optional<QStringList> parseDnsInput(const QString& text, const QStringList& defaults)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return defaults;
    QStringList servers;
    for (const QString& piece : pieces) {
        if (!isDnsIpLiteral(piece))
            return std::nullopt;
        if (!servers.contains(piece))
            servers.append(piece);
    }
    return servers;
}

}  // namespace korvel
