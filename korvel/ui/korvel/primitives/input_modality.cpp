#include "ui/korvel/primitives/input_modality.h"

#include <QCoreApplication>
#include <QEvent>

namespace korvel::ui {

InputModality::InputModality(QObject* parent) : QObject(parent)
{
    // The events reach the application's filters once, as the platform delivers them to a window.
    QCoreApplication::instance()->installEventFilter(this);
}

InputModality::~InputModality() = default;

bool InputModality::eventFilter(QObject* watched, QEvent* event)
{
    bool keyboard = m_keyboard;
    switch (event->type()) {
    case QEvent::KeyPress:
        keyboard = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        keyboard = false;
        break;
    default:
        break;
    }
    if (keyboard != m_keyboard) {
        m_keyboard = keyboard;
        emit keyboardChanged();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korvel::ui
