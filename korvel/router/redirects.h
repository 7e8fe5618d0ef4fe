#pragma once

#include <QString>

#include <optional>

namespace korvel {

// The state of the older device session as the router sees it.
enum class OlderSessionState { Loading, SignedIn, SignedOut };

// What the redirects read at each evaluation.
struct RedirectInputs {
    bool magicLinkSignedIn = false;
    OlderSessionState olderSession = OlderSessionState::SignedOut;
    std::optional<bool> devModeOverride;
};

// True for the locations a signed-out user may browse.
[[nodiscard]] bool isGuestBrowsable(const QString& path);

// The global redirect for a path (the query is not part of it): the new location, or none.
[[nodiscard]] std::optional<QString> globalRedirect(const QString& path, const RedirectInputs& inputs);

// The redirect of a matched route itself (registered path), or none.
[[nodiscard]] std::optional<QString> routeRedirect(const QString& routePath, const RedirectInputs& inputs);

}  // namespace korvel
