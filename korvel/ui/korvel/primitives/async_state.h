#pragma once

#include "state/async_value.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

namespace korvel::ui {

// The text a screen shows for a failure.
using ErrorText = std::function<QString(std::exception_ptr)>;

// The screens' usual texts: a back-end refusal shows its problem's title, anything else the
// network text.
[[nodiscard]] QString screenErrorText(std::exception_ptr error);

// What QML sees of an asynchronous value: loading, data present, error, whether the error retries
// by itself, and the error's text for the screen. KorvelAsyncRetry takes it whole.
class AsyncState {
    Q_GADGET
    QML_VALUE_TYPE(asyncState)
    Q_PROPERTY(bool loading READ loading CONSTANT)
    Q_PROPERTY(bool hasData READ hasData CONSTANT)
    Q_PROPERTY(bool hasError READ hasError CONSTANT)
    Q_PROPERTY(bool errorTransient READ errorTransient CONSTANT)
    Q_PROPERTY(QString errorText READ errorText CONSTANT)

public:
    // Loading, with nothing known yet.
    AsyncState() = default;

    template<typename T>
    [[nodiscard]] static AsyncState of(const AsyncValue<T>& value, const ErrorText& text = screenErrorText)
    {
        return AsyncState(value.isLoading(), value.hasValue(), value.error(), text);
    }

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool hasData() const { return m_hasData; }
    [[nodiscard]] bool hasError() const { return m_hasError; }
    [[nodiscard]] bool errorTransient() const { return m_errorTransient; }
    [[nodiscard]] const QString& errorText() const { return m_errorText; }

    friend bool operator==(const AsyncState&, const AsyncState&) = default;

private:
    AsyncState(bool loading, bool hasData, std::exception_ptr error, const ErrorText& text);

    bool m_loading = true;
    bool m_hasData = false;
    bool m_hasError = false;
    bool m_errorTransient = false;
    QString m_errorText;
};

}  // namespace korvel::ui

Q_DECLARE_METATYPE(korvel::ui::AsyncState)
