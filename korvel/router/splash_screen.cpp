#include "router/screen_record.h"

namespace korvel {
namespace {

// The page at "/" while the sign-in state is being restored; it takes no view model.
const ScreenRegistration kSplashScreen{
    {.id = QStringLiteral("Splash"), .folder = QStringLiteral("router"), .viewModel = {}}};

}  // namespace
}  // namespace korvel
