#include "announcer.h"

namespace korvel::ui {

Announcer::Announcer(QObject* parent) : QObject(parent) {}

Announcer::~Announcer() = default;

void Announcer::say(const QString& text)
{
    if (text.isEmpty())
        return;
    m_text = text;
    ++m_serial;
    emit said();
}

}  // namespace korvel::ui
