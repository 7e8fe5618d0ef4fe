# Run by CTest (through the include file korvel_add_tests writes) when a test program is newer than
# its list: asks the program for its cases and writes one test per GoogleTest suite into OUTPUT.
# A suite runs in one process, so a program's start-up (seconds under the sanitizers) is paid per
# suite rather than per case; a crash still names its case, as GoogleTest prints each case's name
# before it runs.
#
# -D PROGRAM=<test program> -D OUTPUT=<list file> -D LABELS=<labels> -D PROCESS_SUITES=<suites>
# The process suites also get the label "processes"; one the program does not have fails the list,
# so that a renamed suite does not drop out of the soak unnoticed.
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# Suites start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ..."); their cases
# are indented beneath them.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(unmet ${PROCESS_SUITES})
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    set(labels ${LABELS})
    if(suite IN_LIST PROCESS_SUITES)
      list(APPEND labels processes)
      list(REMOVE_ITEM unmet "${suite}")
    endif()
    string(APPEND script
      "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${labels}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  endif()
endforeach()
if(unmet)
  message(FATAL_ERROR "${PROGRAM} has no suite ${unmet}, named as starting processes")
endif()
file(WRITE "${OUTPUT}" "${script}")
