#include "ui/korvel/primitives/action_state.h"

#include "errors.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "uncaught_errors.h"

namespace korvel::ui {
namespace {

// How an action ended: its failure, or null. (A task cannot carry an exception_ptr as its value.)
struct Outcome {
    std::exception_ptr error;
};

QCoro::Task<Outcome> outcome(std::function<QCoro::Task<>()> action)
{
    try {
        co_await action();
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

}  // namespace

std::optional<QString> actionErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const KorvelApiException& e) {
        return e.problem().title;
    } catch (const KorvelTransportException&) {
        return l10n::tr().common.errorNetwork();
    } catch (...) {
        return std::nullopt;
    }
}

QString unexpectedErrorText()
{
    return l10n::tr().profile.genericError();
}

ActionState::ActionState(QObject* parent) : ActionState(actionErrorText, parent) {}

ActionState::ActionState(ErrorText text, QObject* parent) : QObject(parent), m_text(std::move(text)) {}

void ActionState::run(std::function<QCoro::Task<>()> action)
{
    if (m_busy)
        return;
    m_busy = true;
    m_error.clear();
    emit changed();
    QCoro::connect(outcome(std::move(action)), this, [this](const Outcome& ended) { finish(ended.error); });
}

void ActionState::setOtherError(const QString& text)
{
    if (m_otherError == text)
        return;
    m_otherError = text;
    emit changed();
}

void ActionState::finish(std::exception_ptr error)
{
    m_busy = false;
    if (error) {
        std::optional<QString> text = m_text(error);
        if (!m_otherError.isEmpty()) {
            try {
                std::rethrow_exception(error);
            } catch (const KorvelApiException&) {
            } catch (...) {
                text = m_otherError;
            }
        }
        if (!text)
            reportUncaughtError(error);
        // Never an action that failed without a word: the user sees it did not work.
        m_error = text.value_or(unexpectedErrorText());
    }
    emit changed();
    if (!error)
        emit succeeded();
}

}  // namespace korvel::ui
