#pragma once

// The channels on which the desktop's native sides answer; the runner registers them, the
// application library calls them. Both sides name them only through these constants.
namespace korvel::engine::channels {

inline constexpr const char* kConnectivity = "korvel.plugins/connectivity";
inline constexpr const char* kDeviceInfo = "korvel.plugins/device_info";
inline constexpr const char* kDynamicColor = "korvel.plugins/dynamic_color";
inline constexpr const char* kFilePicker = "korvel.plugins/file_picker";
inline constexpr const char* kSecureStore = "korvel.plugins/secure_store";
inline constexpr const char* kGoogleSignIn = "korvel.plugins/google_sign_in";
inline constexpr const char* kNetworkInfo = "korvel.plugins/network_info";
inline constexpr const char* kPackageInfo = "korvel.plugins/package_info";
inline constexpr const char* kAnalytics = "korvel.plugins/analytics";
inline constexpr const char* kCrashReporter = "korvel.plugins/crash_reporter";
inline constexpr const char* kShareSheet = "korvel.plugins/share_sheet";
inline constexpr const char* kPreferences = "korvel.plugins/preferences";
inline constexpr const char* kAppleSignIn = "korvel.plugins/apple_sign_in";
inline constexpr const char* kUrlLauncher = "korvel.plugins/url_launcher";

}  // namespace korvel::engine::channels
