# The text catalogue: texts/*.json are checked and turned into typed accessors, the QML face of
# the text tree and one compiled resource per further locale. A bad locale file fails the build.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(korvel_catalogue_script ${CMAKE_CURRENT_LIST_DIR}/catalogue.py)
set(korvel_catalogue_texts ${CMAKE_CURRENT_LIST_DIR}/texts)
set(korvel_catalogue_out ${CMAKE_CURRENT_BINARY_DIR}/catalogue)
# The default resolvers the VPN settings texts name, and the proxy core's own name servers, are the
# engine's build settings.
set(korvel_catalogue_settings
    firstDefaultResolver=${KORVEL_VPN_SETTINGS_DNS_PRIMARY}
    secondDefaultResolver=${KORVEL_VPN_SETTINGS_DNS_SECONDARY}
    firstCoreNameServer=${KORVEL_VPN_DNS_DEFAULT_A}
    secondCoreNameServer=${KORVEL_VPN_DNS_DEFAULT_B})
set(korvel_catalogue_setting_args)
foreach(setting ${korvel_catalogue_settings})
  list(APPEND korvel_catalogue_setting_args --setting ${setting})
endforeach()

file(GLOB korvel_catalogue_inputs CONFIGURE_DEPENDS ${korvel_catalogue_texts}/*.json)
set(korvel_catalogue_units)
foreach(input ${korvel_catalogue_inputs})
  get_filename_component(name ${input} NAME)
  if(NOT name MATCHES "^(en|locales|settings)\\.json$")
    list(APPEND korvel_catalogue_units ${korvel_catalogue_out}/l10n/${name})
  endif()
endforeach()

set(korvel_catalogue_sources)
foreach(file app_locale.h text_keys.h text_keys.cpp translations.h translations.cpp
             translations_qml.h translations_qml.cpp)
  list(APPEND korvel_catalogue_sources ${korvel_catalogue_out}/gen/${file})
endforeach()

add_custom_command(
  OUTPUT ${korvel_catalogue_sources} ${korvel_catalogue_units}
  COMMAND Python3::Interpreter ${korvel_catalogue_script} generate
          --texts ${korvel_catalogue_texts} --out ${korvel_catalogue_out} ${korvel_catalogue_setting_args}
  DEPENDS ${korvel_catalogue_script} ${korvel_catalogue_inputs}
  COMMENT "Checking the locale texts and generating the text catalogue"
  VERBATIM)

target_sources(App PRIVATE ${korvel_catalogue_sources})
target_include_directories(App PUBLIC ${korvel_catalogue_out})
# The QML type registrations include the registered types' headers by bare file name.
target_include_directories(App PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${korvel_catalogue_out}/gen)
if(korvel_catalogue_units)
  qt_add_resources(App korvel_l10n PREFIX /korvel/l10n BASE ${korvel_catalogue_out}/l10n
                   FILES ${korvel_catalogue_units})
endif()

# The catalogue's tests run the checker on bad locale files.
function(korvel_catalogue_test_paths)
  list(JOIN korvel_catalogue_settings "," settings)
  if(TARGET korvel_app_tests)
    target_compile_definitions(korvel_app_tests PRIVATE
      KORVEL_PYTHON3="${Python3_EXECUTABLE}"
      KORVEL_CATALOGUE_SCRIPT="${korvel_catalogue_script}"
      KORVEL_CATALOGUE_TEXTS="${korvel_catalogue_texts}"
      KORVEL_CATALOGUE_SETTINGS="${settings}"
      KORVEL_L10N_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data/l10n")
  endif()
endfunction()
cmake_language(DEFER CALL korvel_catalogue_test_paths)
