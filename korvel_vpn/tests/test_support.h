#pragma once

#include <QString>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace korvel::vpn {

// The user id, password, key and host of the share links these tests read.
inline const QString kUuid = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
inline const QString kPassword = QStringLiteral("s3cr3t-Pass");
inline const QString kKey = QStringLiteral("Zm9vYmFyYmF6cXV4cHVibGlja2V5MDEyMzQ1Njc4OQ");
inline const QString kHost = QStringLiteral("edge.example.net");

}  // namespace korvel::vpn
