#include "desktop/process_identity.h"

#include <QFile>

#include <unistd.h>

namespace korvel::vpn {

std::optional<QList<QByteArray>> commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> arguments = file.readAll().split('\0');
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    return arguments;
}

bool isCoreOf(qint64 pid, const QString& executable, const QString& workFolder)
{
    const auto arguments = commandLineOf(pid);
    if (!arguments || arguments->isEmpty() || arguments->first() != QFile::encodeName(executable))
        return false;
    const qsizetype folder = arguments->indexOf(QByteArrayLiteral("-d"));
    return folder >= 0 && folder + 1 < arguments->size() && arguments->at(folder + 1) == QFile::encodeName(workFolder);
}

std::optional<ProcessLineage> lineageOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state parent group …": the name may hold spaces and brackets, so the fields are
    // counted from the last closing bracket.
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 3)
        return std::nullopt;
    return ProcessLineage{fields.at(1).toLongLong(), fields.at(2).toLongLong()};
}

bool isOwnChild(qint64 pid)
{
    const auto lineage = lineageOf(pid);
    return lineage && lineage->parent == ::getpid();
}

}  // namespace korvel::vpn
