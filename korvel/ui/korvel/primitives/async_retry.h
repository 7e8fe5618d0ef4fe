#pragma once

#include "util/clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

namespace korvel::ui {

// Whether an error retries by itself: all but a back-end answer (KorvelApiException) whose
// problem status is below 500; a null pointer carries no error and is not. Screens set
// `errorTransient` of KorvelAsyncRetry from this.
[[nodiscard]] bool isTransientError(std::exception_ptr error);

// The view model of KorvelAsyncRetry: which face the view of an asynchronous value shows, and
// the automatic retry of transient errors. While the value shows an error (it carries one and is
// not reloading) and the error is transient, one retry is due `retryAfter` later; the value
// leaving the error (data arrived, a reload started) or the view going away cancels it.
// Not final: QML derives from the types it creates.
class AsyncRetryController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(AsyncRetryController)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasData READ hasData WRITE setHasData NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError WRITE setHasError NOTIFY stateChanged)
    Q_PROPERTY(bool errorTransient READ errorTransient WRITE setErrorTransient NOTIFY stateChanged)
    Q_PROPERTY(int retryAfter READ retryAfter WRITE setRetryAfter NOTIFY retryAfterChanged)
    Q_PROPERTY(Face face READ face NOTIFY stateChanged)

public:
    enum class Face { Loading, Data, Error };
    Q_ENUM(Face)

    explicit AsyncRetryController(QObject* parent = nullptr);
    ~AsyncRetryController() override;

    // The clock of the retry timer; the system clock unless set.
    void setClock(Clock& clock) { m_clock = &clock; }

    [[nodiscard]] bool loading() const { return m_loading; }
    void setLoading(bool loading);
    [[nodiscard]] bool hasData() const { return m_hasData; }
    void setHasData(bool hasData);
    [[nodiscard]] bool hasError() const { return m_hasError; }
    void setHasError(bool hasError);
    // Whether the error shown retries by itself (see isTransientError); true unless set.
    [[nodiscard]] bool errorTransient() const { return m_errorTransient; }
    void setErrorTransient(bool transient);
    [[nodiscard]] int retryAfter() const { return int(m_retryAfter.count()); }
    void setRetryAfter(int milliseconds);

    [[nodiscard]] bool showingError() const { return m_hasError && !m_loading; }
    // The face: the error while one is shown or reloaded, the data while it is there (also
    // during a reload), the loading face only on the first load.
    [[nodiscard]] Face face() const;

signals:
    void stateChanged();
    void retryAfterChanged();
    // Time to retry: the view runs its onRetry.
    void retry();

private:
    void changed();
    void updateRetry();

    Clock* m_clock;
    Duration m_retryAfter{3000};
    bool m_loading = false;
    bool m_hasData = false;
    bool m_hasError = false;
    bool m_errorTransient = true;
    bool m_showingError = false;
    std::unique_ptr<TimerHandle> m_pendingRetry;
};

}  // namespace korvel::ui
