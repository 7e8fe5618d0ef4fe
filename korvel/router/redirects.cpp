#include "router/redirects.h"

#include <array>

namespace korvel {
namespace {

constexpr std::array kGuestPrefixes{"/home", "/vpn/locations", "/esim", "/more", "/network"};

bool isOpen(const QString& path)
{
    return path.startsWith(QLatin1String("/login/verify")) || path.startsWith(QLatin1String("/onboard/"));
}

}  // namespace

bool isGuestBrowsable(const QString& path)
{
    if (path == QLatin1String("/vpn"))
        return true;
    for (const char* prefix : kGuestPrefixes) {
        const QLatin1String guest(prefix);
        if (path == guest || path.startsWith(guest + QLatin1Char('/')))
            return true;
    }
    return false;
}

std::optional<QString> globalRedirect(const QString& path, const RedirectInputs& inputs)
{
    if (path.startsWith(QLatin1String("/dev/")))
        return QStringLiteral("/");
    if (path == QLatin1String("/vpn"))
        return QStringLiteral("/home");
    bool signedIn = inputs.magicLinkSignedIn;
    if (!signedIn && inputs.olderSession == OlderSessionState::Loading
        && !path.startsWith(QLatin1String("/login/verify")))
        return QStringLiteral("/");
    if (inputs.olderSession == OlderSessionState::SignedIn)
        signedIn = true;
    const bool open = isOpen(path);
    if (!signedIn && !open && path != QLatin1String("/")) {
        if (isGuestBrowsable(path))
            return std::nullopt;
        return QStringLiteral("/onboard/welcome");
    }
    if (signedIn && open && !path.startsWith(QLatin1String("/login/verify")))
        return QStringLiteral("/home");
    if (path == QLatin1String("/"))
        return QStringLiteral("/home");
    return std::nullopt;
}

std::optional<QString> routeRedirect(const QString& routePath, const RedirectInputs& inputs)
{
    if (routePath == QLatin1String("/network-monitor"))
        return QStringLiteral("/network");
    if (routePath == QLatin1String("/settings/vpn-diagnostics") && !inputs.devModeOverride.value_or(false))
        return QStringLiteral("/settings");
    return std::nullopt;
}

}  // namespace korvel
