# The vault's key derivation salt: one value for the whole deployment, the one its existing entries
# were sealed under (every client of the suite derives the same keys from it).
set(KORVEL_VAULT_SALT "korvelvs" CACHE STRING "Vault key derivation salt: exactly 8 printable ASCII characters")

string(LENGTH "${KORVEL_VAULT_SALT}" korvel_vault_salt_length)
if(NOT korvel_vault_salt_length EQUAL 8 OR NOT KORVEL_VAULT_SALT MATCHES "^[ -~]+$")
  message(FATAL_ERROR "KORVEL_VAULT_SALT must be exactly 8 printable ASCII characters")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/vault_settings.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/vault_settings.h @ONLY)
target_include_directories(App PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
