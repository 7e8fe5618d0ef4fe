#pragma once

// Built-in hosts of the maker. Build settings live here and nowhere else.
namespace korvel::settings {

// The maker's web site; the sign-in client's base URL is "https://" followed by it.
inline constexpr char kMakerHost[] = "korvel.app";

// The built-in candidate API base URL, and the two domains an API candidate must belong to.
inline constexpr char kDefaultApiBase[] = "https://api.korvel.app/api";
inline constexpr char kApiDomain[] = "korvel.app";
inline constexpr char kApiSecondDomain[] = "korvel.net";

// The flag-image service: answers "/w160/<code>.png" with a 160-pixel-wide flag.
inline constexpr char kFlagImageHost[] = "flagcdn.com";

}  // namespace korvel::settings
