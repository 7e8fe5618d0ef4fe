#pragma once

#include "util/json.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel {

// The back end's problem document (problem details with a machine code and per-field messages).
struct Problem {
    QString type = QStringLiteral("about:blank");
    QString title = QStringLiteral("Error");
    int status = 500;
    QString code = QStringLiteral("internal");
    std::optional<QString> detail;
    std::optional<QString> instance;
    std::optional<std::vector<Json>> sessions;
    // Field name → messages, in the document's member order.
    std::optional<std::vector<std::pair<QString, QStringList>>> fields;

    // Throws DataFormatError when a member has the wrong JSON type.
    [[nodiscard]] static Problem fromJson(const Json& object);
    // What a client reports when the answer carries no readable document.
    [[nodiscard]] static Problem fallback(int httpStatus, std::optional<QString> detail = std::nullopt);

    [[nodiscard]] QString toString() const;
    friend bool operator==(const Problem&, const Problem&) = default;
};

// Base of the failures that carry a message and, optionally, the failure underneath; `what()` is
// the text the subclass composes for logs.
class MessageException : public std::exception {
public:
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] std::exception_ptr cause() const { return m_cause; }
    const char* what() const noexcept override { return m_what.c_str(); }

protected:
    MessageException(QString message, std::exception_ptr cause)
        : m_message(std::move(message)), m_cause(std::move(cause))
    {
    }
    // Called by the subclass's constructor once its own members are in place.
    void describe(const QString& text) { m_what = text.toStdString(); }

private:
    QString m_message;
    std::exception_ptr m_cause;
    std::string m_what;
};

// The back end answered with an error.
class KorvelApiException final : public std::exception {
public:
    explicit KorvelApiException(Problem problem);

    [[nodiscard]] const Problem& problem() const { return m_problem; }
    [[nodiscard]] QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Problem m_problem;
    std::string m_what;
};

// No usable answer: a time-out, a network failure, an empty or malformed body, an unexpected shape.
// `cause()` is the underlying failure; null for a wrong shape or an empty body.
class KorvelTransportException final : public MessageException {
public:
    explicit KorvelTransportException(QString message, std::exception_ptr cause = nullptr);

    [[nodiscard]] QString toString() const;
};

}  // namespace korvel
