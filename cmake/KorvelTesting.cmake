# korvel_add_tests(<name> LINK <libs...> [LABELS <labels...>] PCH <CORE|API|QUICK> [PCH_FROM <tests>]
#                  [STARTS <programs...>] [PROCESS_SUITES <suites...>])
# Builds every *_test.cpp in the calling folder into one GoogleTest program, run under CTest
# headless with the given labels, one test per suite. Test programs land in bin/ beside the programs they start. The
# program gets the precompiled headers of the level, or reuses those of another test program that
# is compiled with the same flags. Building it builds the programs it STARTS (stand-ins and the
# like), whichever folder defines them and in whatever order: a target is looked up only when the
# build is generated. The PROCESS_SUITES, those that start processes, displays, buses or
# compositors, also carry the label "processes", which scripts/soak runs over and over.
function(korvel_add_tests name)
  if(NOT KORVEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PCH;PCH_FROM" "LINK;LABELS;SOURCES;STARTS;PROCESS_SUITES" ${ARGN})
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name} ${test_sources} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korvel_testkit_main ${ARG_LINK})
  if(ARG_STARTS)
    add_dependencies(${name} ${ARG_STARTS})
  endif()
  # Not position independent: CTest starts the program once for each suite, and a
  # position-independent one binds every address in its data at each start, which under the
  # sanitizers was most of the start.
  target_link_options(${name} PRIVATE -no-pie)
  korvel_large_batches(${name})
  if(ARG_PCH_FROM)
    korvel_reuse_precompiled_headers(${name} ${ARG_PCH_FROM})
  else()
    korvel_precompile_headers(${name} ${ARG_PCH} TESTS)
  endif()
  korvel_add_test_suites(${name} "${ARG_LABELS}" "${ARG_PROCESS_SUITES}")
endfunction()

# korvel_add_test_suites(<program> <labels> <process suites>)
# One CTest test per GoogleTest suite of the program, named as the suite: the list is made when
# CTest starts and the program is newer than it (cmake/KorvelTestSuites.cmake).
function(korvel_add_test_suites name labels process_suites)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  set(discover ${PROJECT_SOURCE_DIR}/cmake/KorvelTestSuites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS [==[$<TARGET_FILE:${name}>]==])
  if(NOT EXISTS [==[${list_file}]==] OR [==[$<TARGET_FILE:${name}>]==] IS_NEWER_THAN [==[${list_file}]==]
     OR [==[${discover}]==] IS_NEWER_THAN [==[${list_file}]==]
     OR [==[${CMAKE_CURRENT_LIST_FILE}]==] IS_NEWER_THAN [==[${list_file}]==])
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -D [==[PROGRAM=$<TARGET_FILE:${name}>]==]
                            -D [==[OUTPUT=${list_file}]==] -D [==[LABELS=${labels}]==]
                            -D [==[PROCESS_SUITES=${process_suites}]==] -P [==[${discover}]==]
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR \"Listing the suites of ${name} failed\")
    endif()
  endif()
  include([==[${list_file}]==])
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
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
