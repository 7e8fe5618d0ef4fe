# Endpoints of the crash reporter and the analytics client: build settings, empty (off) by default.
set(KORVEL_CRASH_REPORTER_ENDPOINT "" CACHE STRING "Crash reporting service endpoint; empty leaves it off")
set(KORVEL_ANALYTICS_ENDPOINT "" CACHE STRING "Analytics service endpoint; empty leaves it off")
target_compile_definitions(App PRIVATE
  KORVEL_CRASH_REPORTER_ENDPOINT="${KORVEL_CRASH_REPORTER_ENDPOINT}"
  KORVEL_ANALYTICS_ENDPOINT="${KORVEL_ANALYTICS_ENDPOINT}")
# The QML type registrations include the app root's header by its bare file name.
target_include_directories(App PRIVATE ${CMAKE_CURRENT_LIST_DIR})
