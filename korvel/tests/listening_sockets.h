#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>

namespace korvel::testing {

// The addresses (as /proc/net shows them) on which this process's sockets listen at `port`.
inline QStringList listeningAddresses(quint16 port)
{
    QStringList addresses;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // "sl local_address rem_address st ...": st 0A is LISTEN.
            if (fields.size() < 4 || fields[3] != "0A")
                continue;
            const QList<QByteArray> local = fields[1].split(':');
            if (local.size() == 2 && local[1].toUInt(nullptr, 16) == port)
                addresses << QString::fromLatin1(local[0]);
        }
    }
    return addresses;
}

}  // namespace korvel::testing
