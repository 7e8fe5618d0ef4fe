# Build settings of the account VPN area, all empty unless the build sets them. They go into a
# generated header; the node web API token itself is never written there, only whether it is set.
set(KORVEL_NODE_PANEL_ORIGIN "" CACHE STRING "HTTPS origin of the node panel's application API (no path)")
set(KORVEL_NODE_PANEL_APP_KEY "" CACHE STRING "Application key sent to the node panel")
set(KORVEL_V2RAYSOCKS_PANEL_HOST "" CACHE STRING "Host of the VPN panel that serves the node web API")
set(KORVEL_V2RAYSOCKS_TOKEN "" CACHE STRING "Token of the node web API (only its presence reaches the program)")
set(KORVEL_V2RAYSOCKS_NODE_ID "" CACHE STRING "Node id of the node web API")
set(KORVEL_VPN_FIXED_TEST_SS_LINK "" CACHE STRING "ss:// link of a fixed test node added to the device's nodes")
set(KORVEL_DEV_VMESS_URLS "" CACHE STRING "Developer test servers: vmess links separated by white space")
set(KORVEL_DEV_VLESS_URLS "" CACHE STRING "Developer test servers: vless links separated by white space")
set(KORVEL_DEV_SS_URLS "" CACHE STRING "Developer test servers: ss links separated by white space")
set(KORVEL_DEV_HY2_URLS "" CACHE STRING "Developer test servers: hysteria2 links separated by white space")

if(KORVEL_V2RAYSOCKS_TOKEN STREQUAL "")
  set(KORVEL_V2RAYSOCKS_HAS_TOKEN false)
else()
  set(KORVEL_V2RAYSOCKS_HAS_TOKEN true)
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/vpn_app_settings.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/vpn_app_settings.h @ONLY)
target_include_directories(App PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
