#include "features/auth/application/auth_providers.h"
#include "features/auth/presentation/magic_link_verify_view_model.h"
#include "router/router.h"
#include "router/screen_record.h"

namespace korvel {
namespace {

const ScreenRegistration kMagicLinkVerifyScreen{{
    .id = QStringLiteral("MagicLinkVerify"),
    .folder = QStringLiteral("features/auth/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        Router& router = context.router;
        return new MagicLinkVerifyViewModel(context.arguments.value(QStringLiteral("token")).toString(),
                                            *context.container.read(magicLinkSessionInstanceProvider),
                                            *context.container.read(magicLinkClientProvider),
                                            [&router](const QString& location) { router.go(location); });
    },
}};

}  // namespace
}  // namespace korvel
