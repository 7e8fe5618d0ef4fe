#include "ui/korvel/primitives/async_retry.h"

#include "errors.h"

namespace korvel::ui {

bool isTransientError(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const KorvelApiException& e) {
        return e.problem().status >= 500;
    } catch (...) {
        return true;
    }
}

AsyncRetryController::AsyncRetryController(QObject* parent) : QObject(parent), m_clock(&Clock::system()) {}

AsyncRetryController::~AsyncRetryController() = default;

void AsyncRetryController::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    changed();
}

void AsyncRetryController::setHasData(bool hasData)
{
    if (hasData == m_hasData)
        return;
    m_hasData = hasData;
    changed();
}

void AsyncRetryController::setHasError(bool hasError)
{
    if (hasError == m_hasError)
        return;
    m_hasError = hasError;
    changed();
}

void AsyncRetryController::setErrorTransient(bool transient)
{
    if (transient == m_errorTransient)
        return;
    m_errorTransient = transient;
    emit stateChanged();
    updateRetry();
}

void AsyncRetryController::setRetryAfter(int milliseconds)
{
    if (milliseconds == m_retryAfter.count())
        return;
    m_retryAfter = Duration(milliseconds);
    emit retryAfterChanged();
}

AsyncRetryController::Face AsyncRetryController::face() const
{
    if (m_hasError)
        return Face::Error;
    return m_hasData ? Face::Data : Face::Loading;
}

// The retry is keyed on whether an error shows: one is armed when a transient error starts
// showing and cancelled when it stops. Whether the error is transient may arrive just after the
// flag (they are separate bindings), so a change of it while the error shows arms or cancels it too.
void AsyncRetryController::changed()
{
    emit stateChanged();
    const bool showing = showingError();
    if (showing != m_showingError) {
        m_showingError = showing;
        m_pendingRetry.reset();
    }
    updateRetry();
}

void AsyncRetryController::updateRetry()
{
    if (!m_showingError || !m_errorTransient) {
        m_pendingRetry.reset();
        return;
    }
    if (!m_pendingRetry)
        m_pendingRetry = m_clock->singleShot(m_retryAfter, [this] { emit retry(); });
}

}  // namespace korvel::ui
