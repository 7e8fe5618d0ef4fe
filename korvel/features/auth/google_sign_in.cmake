# Google sign-in on the desktop: the OAuth client of the desktop application (empty by default,
# which leaves the Google button ending in "not configured in this build"). Google's token
# endpoint also wants the desktop client's secret, which for an installed app is not secret.
set(KORVEL_GOOGLE_DESKTOP_CLIENT_ID "" CACHE STRING "Google OAuth client id of the desktop application")
set(KORVEL_GOOGLE_DESKTOP_CLIENT_SECRET "" CACHE STRING "Google OAuth client secret of the desktop application")

configure_file(${CMAKE_CURRENT_LIST_DIR}/google_sign_in_settings.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/google_sign_in_settings.h @ONLY)
target_include_directories(App PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
