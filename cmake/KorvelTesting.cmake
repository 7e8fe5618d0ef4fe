# korvel_add_tests(<name> LINK <libs...> [LABELS <labels...>] PCH <CORE|API|QUICK> [PCH_FROM <tests>])
# Builds every *_test.cpp in the calling folder into one GoogleTest program, run under CTest
# headless with the given labels. Test programs land in bin/ beside the programs they start. The
# program gets the precompiled headers of the level, or reuses those of another test program that
# is compiled with the same flags.
function(korvel_add_tests name)
  if(NOT KORVEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PCH;PCH_FROM" "LINK;LABELS;SOURCES" ${ARGN})
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name} ${test_sources} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korvel_testkit_main ${ARG_LINK})
  if(ARG_PCH_FROM)
    korvel_reuse_precompiled_headers(${name} ${ARG_PCH_FROM})
  else()
    korvel_precompile_headers(${name} ${ARG_PCH} TESTS)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}"
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# korvel_add_benchmarks(<name> LINK <libs...>)
# Builds every *_bench.cpp in the calling folder into one Google Benchmark program (only when
# KORVEL_BUILD_BENCHMARKS is on); scripts/bench runs it. Each benchmark `BM_X` is paired with a
# floor `BM_X_Floor` measured in the same run, and the shared main prints their ratio.
function(korvel_add_benchmarks name)
  if(NOT KORVEL_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  add_executable(${name} ${bench_sources})
  target_link_libraries(${name} PRIVATE korvel_bench_main ${ARG_LINK})
  set_property(GLOBAL APPEND PROPERTY KORVEL_BENCHMARKS ${name})
endfunction()
