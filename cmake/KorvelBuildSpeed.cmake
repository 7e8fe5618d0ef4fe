# What keeps a full build short on a small machine: ccache, precompiled headers and a fast linker.

# ccache, set up here rather than in the caller's environment so that every build folder (scripts,
# IDEs, plain cmake --build) hashes the same way: paths below the source folder count relative to
# it, so a second clone or worktree hits the same cache. Precompiled headers halve the time a cold
# build spends reading headers; the launcher gives each one a checksum of its inputs, which ccache
# hashes instead of the header, as a header differs byte for byte between two builds of it.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(korvel_launcher env
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_NOHASHDIR=true
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_PCH_EXTSUM=true
    ${CMAKE_CURRENT_LIST_DIR}/compile-launcher ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${korvel_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${korvel_launcher})
endif()
option(KORVEL_PCH "Precompiled headers" ON)
# Every library and program compiles its files in batches of eight, so that the headers and the
# templates they share are read and generated once per batch: that takes a third of the compile
# time of separate files, and the sanitizer build's instrumented templates gain the most. The files
# of one target therefore must not define the same file-local names. The app and the test
# programs, whose files share the most, take batches of 32 (korvel_large_batches below): from eight,
# each doubling took another third off their compile time, for up to 5 GB per compile. Turn it off
# to have an edited file recompile alone.
option(KORVEL_UNITY "Compile each target's files in batches" ON)
if(KORVEL_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # GCC takes every batched file for a header, and then warns of a coroutine frame that holds a
  # file-local type, which is as it should be in a file of its own.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# korvel_large_batches(<target>): compiles the target in batches of 32. So that a build with many
# jobs does not run out of memory, at most one such compile per 8 GB of memory runs at a time.
cmake_host_system_information(RESULT korvel_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR korvel_large_batch_jobs "${korvel_memory_mib} / 8192")
if(korvel_large_batch_jobs LESS 1)
  set(korvel_large_batch_jobs 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS korvel_large_batches=${korvel_large_batch_jobs})
function(korvel_large_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 32 JOB_POOL_COMPILE korvel_large_batches)
endfunction()

# GCC collects its garbage whenever its heap grows by a third past a few hundred megabytes; with
# the thresholds raised it collects about once a compile, which saves an eighth of the time for a
# sixth more memory per compile.
# -pipe hands the assembly to the assembler in memory instead of through a file.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=400 --param=ggc-min-heapsize=1048576 -pipe)
endif()

# lld links the large test programs several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KORVEL_HAVE_LLD)
if(KORVEL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The headers nearly every file of a target reads; parsed once per target instead of once per file.
set(KORVEL_PCH_CORE
  <QObject> <QString> <QStringList> <QUrl> <QVariant>
  <QCoroTask>
  <functional> <memory> <optional> <stdexcept> <vector>)
set(KORVEL_PCH_API ${KORVEL_PCH_CORE} <nlohmann/json.hpp>)
set(KORVEL_PCH_QUICK ${KORVEL_PCH_API} <QQmlEngine> <QQuickItem>)

# korvel_precompile_headers(<target> CORE|API|QUICK [TESTS]): gives the target the precompiled
# header set named by the level (TESTS adds GoogleTest).
function(korvel_precompile_headers target level)
  if(NOT KORVEL_PCH)
    return()
  endif()
  set(headers ${KORVEL_PCH_${level}})
  if("TESTS" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# korvel_reuse_precompiled_headers(<target> <from>): shares the headers of a target compiled with
# the same flags.
function(korvel_reuse_precompiled_headers target from)
  if(KORVEL_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()


# korvel_trim_moc_includes(): every target in the build runs moc through cmake/moc-launcher.in.
# Call it once every target exists.
function(korvel_trim_moc_includes)
  get_target_property(korvel_moc Qt6::moc IMPORTED_LOCATION)
  list(JOIN CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES " " korvel_moc_implicit)
  set(launcher ${CMAKE_BINARY_DIR}/moc-launcher)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc-launcher.in ${launcher} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${launcher})
      endif()
    endforeach()
    get_directory_property(children DIRECTORY ${folder} SUBDIRECTORIES)
    list(APPEND folders ${children})
  endwhile()
endfunction()
