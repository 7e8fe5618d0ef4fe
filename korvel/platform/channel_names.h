#pragma once

// Channels the application library calls for which the desktop has no native side: every call on
// them fails with MissingPluginException, and each caller treats that as its feature requires.
namespace korvel::channels {

inline constexpr const char* kLiveActivityPrefs = "korvel.live_activity/prefs";
inline constexpr const char* kPushToken = "korvel.push/token";
inline constexpr const char* kTrafficHistory = "korvel.traffic/history";
inline constexpr const char* kXrayProbe = "korvel.xray/probe";
inline constexpr const char* kNetworkWifi = "korvel.network/wifi";
inline constexpr const char* kAlternateAppIcon = "korvel.plugins/alternate_app_icon";
inline constexpr const char* kPaymentSheet = "korvel.plugins/payment_sheet";
inline constexpr const char* kLocationPermission = "korvel.plugins/location_permission";
inline constexpr const char* kVpnEngineBridge = "korvel.plugins/v2ray_bridge";

}  // namespace korvel::channels
