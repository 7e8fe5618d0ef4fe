#pragma once

#include "kit/wait.h"

#include <QByteArray>
#include <QJsonDocument>

#include <ctime>
#include <functional>
#include <string>

namespace korvel::testing {

// Whether two JSON texts hold the same value, whatever the order of their members.
inline bool sameJson(const std::string& a, const std::string& b)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(a))
        == QJsonDocument::fromJson(QByteArray::fromStdString(b));
}

// Local times read in a fixed zone while it lives, so date forms are the same on every machine.
class PinnedZone final {
public:
    explicit PinnedZone(const char* zone) : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~PinnedZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }
    PinnedZone(const PinnedZone&) = delete;
    PinnedZone& operator=(const PinnedZone&) = delete;

private:
    QByteArray m_previous;
};

}  // namespace korvel::testing
