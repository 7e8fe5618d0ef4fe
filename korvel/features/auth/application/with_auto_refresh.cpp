#include "features/auth/application/with_auto_refresh.h"

namespace korvel {

KorvelApiException unauthorizedError()
{
    Problem problem;
    problem.type = QStringLiteral("about:blank");
    problem.title = QStringLiteral("Unauthorized");
    problem.status = 401;
    problem.code = QStringLiteral("unauthorized");
    return KorvelApiException(std::move(problem));
}

bool isUnauthorized(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException& e) {
        return e.problem().status == 401;
    } catch (...) {
        return false;
    }
}

}  // namespace korvel
