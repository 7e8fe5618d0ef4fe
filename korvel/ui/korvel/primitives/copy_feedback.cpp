#include "ui/korvel/primitives/copy_feedback.h"

#include <QClipboard>
#include <QGuiApplication>

namespace korvel::ui {

CopyFeedback::CopyFeedback(QObject* parent) : QObject(parent), m_clock(&Clock::system()) {}

CopyFeedback::~CopyFeedback() = default;

void CopyFeedback::setDuration(int milliseconds)
{
    if (milliseconds == m_duration.count())
        return;
    m_duration = Duration(milliseconds);
    emit durationChanged();
}

bool CopyFeedback::copy(const QString& text)
{
    if (text.isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(text);
    markCopied();
    return true;
}

void CopyFeedback::markCopied()
{
    // Every wait clears the state as it ends, whichever copy started it.
    const auto wait = m_waits.emplace(m_waits.end());
    *wait = m_clock->singleShot(m_duration, [this, wait] {
        m_waits.erase(wait);
        setCopied(false);
    });
    setCopied(true);
}

void CopyFeedback::setCopied(bool copied)
{
    if (copied == m_copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}

}  // namespace korvel::ui
