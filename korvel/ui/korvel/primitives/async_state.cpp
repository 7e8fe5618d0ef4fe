#include "ui/korvel/primitives/async_state.h"

#include "errors.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "ui/korvel/primitives/async_retry.h"

namespace korvel::ui {

QString screenErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const KorvelApiException& e) {
        return e.problem().title;
    } catch (...) {
        return l10n::tr().common.errorNetwork();
    }
}

AsyncState::AsyncState(bool loading, bool hasData, std::exception_ptr error, const ErrorText& text)
    : m_loading(loading), m_hasData(hasData), m_hasError(error != nullptr), m_errorTransient(isTransientError(error)),
      m_errorText(error ? text(error) : QString())
{
}

}  // namespace korvel::ui
