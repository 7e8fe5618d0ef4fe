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
# Each test program compiles its files in batches of eight, so that the headers and templates they
# share are read and generated once per batch, which halves the tests' compile time. The files of
# one program therefore must not define the same file-local names. Turn it off to have an edited
# test file recompile alone.
option(KORVEL_UNITY_TESTS "Compile each test program's files in batches" ON)

# GCC collects its garbage whenever its heap grows by a third past a few hundred megabytes; with
# the thresholds raised it collects about once a compile, which saves an eighth of the time for a
# sixth more memory per compile.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=400 --param=ggc-min-heapsize=1048576)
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
