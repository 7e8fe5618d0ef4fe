# korvel_add_tests(<name> LINK <libs...> [LABELS <labels...>])
# Builds every *_test.cpp in the calling folder into one GoogleTest program, run under CTest
# headless with the given labels.
function(korvel_add_tests name)
  if(NOT KORVEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINK;LABELS;SOURCES" ${ARGN})
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name} ${test_sources} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korvel_testkit_main ${ARG_LINK})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}"
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVEL_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()
