#pragma once

// Built-in hosts of the maker. Build settings live here and nowhere else.
namespace korvel::settings {

// The maker's web site; the sign-in client's base URL is "https://" followed by it.
inline constexpr char kMakerHost[] = "korvel.app";

}  // namespace korvel::settings
