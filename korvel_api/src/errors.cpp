#include "errors.h"

namespace korvel {

Problem Problem::fromJson(const Json& object)
{
    Problem problem;
    problem.type = json::text(object, {"type"}, problem.type);
    problem.title = json::text(object, {"title"}, problem.title);
    problem.status = json::optionalInt(object, {"status"}).value_or(problem.status);
    problem.code = json::text(object, {"code"}, problem.code);
    problem.detail = json::optionalText(object, {"detail"});
    problem.instance = json::optionalText(object, {"instance"});

    if (const Json* sessions = json::find(object, {"sessions"}); sessions && sessions->is_array())
        problem.sessions = json::objects(sessions);

    if (const Json* fields = json::find(object, {"fields"}); fields && fields->is_object()) {
        std::vector<std::pair<QString, QStringList>> entries;
        for (const auto& [name, messages] : fields->items()) {
            if (!messages.is_array()) {
                throw DataFormatError(QStringLiteral("problem field \"%1\" must be a list, not %2")
                                          .arg(json::toQString(name), json::typeName(messages))
                                          .toStdString());
            }
            QStringList texts;
            for (const auto& message : messages)
                texts.append(json::textForm(message));
            entries.emplace_back(json::toQString(name), texts);
        }
        problem.fields = std::move(entries);
    }
    return problem;
}

Problem Problem::fallback(int httpStatus, std::optional<QString> detail)
{
    Problem problem;
    problem.title = QStringLiteral("HTTP %1").arg(httpStatus);
    problem.status = httpStatus;
    problem.detail = std::move(detail);
    return problem;
}

QString Problem::toString() const
{
    return QStringLiteral("Problem(%1 %2: %3)").arg(code, QString::number(status), title);
}

KorvelApiException::KorvelApiException(Problem problem)
    : m_problem(std::move(problem)), m_what(toString().toStdString())
{
}

QString KorvelApiException::toString() const
{
    return QStringLiteral("KorvelApiException(%1: %2)").arg(m_problem.code, m_problem.title);
}

KorvelTransportException::KorvelTransportException(QString message, std::exception_ptr cause)
    : MessageException(std::move(message), std::move(cause))
{
    describe(toString());
}

QString KorvelTransportException::toString() const
{
    return QStringLiteral("KorvelTransportException(%1)").arg(message());
}

}  // namespace korvel
