# What keeps a clean build quick: sources compiled a few at a time (batched compilation), the heavy library
# headers parsed once per target (precompiled headers), and a faster linker where one is installed.
#
# Batches take a target's sources in path order, TWOFOLD_BATCH_SIZE at a time, across folders: most of
# what a small file costs to compile is the library templates it shares with its neighbours (JSON,
# formatting, the test framework), generated once per compilation. Names in a file's anonymous
# namespace must therefore be unique within its target; a clash shows as a redefinition error naming
# both files. Adding a file may regroup the batches after it. TWOFOLD_BATCH=OFF compiles every file on
# its own.
option(TWOFOLD_BATCH "Compile each target's sources a few at a time (faster clean builds)" ON)
set(TWOFOLD_BATCH_SIZE 8 CACHE STRING "Most sources in one batched compilation")

# A compiler cache cannot store compilations that read a precompiled header (unless told to be
# sloppy about it), so builds through a launcher such as ccache go without them by default.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_twofold_pch_default OFF)
else()
  set(_twofold_pch_default ON)
endif()
option(TWOFOLD_PCH "Precompile the heavy library headers once per target" ${_twofold_pch_default})

# The linker reads a few hundred megabytes of sanitized objects per test binary; lld and gold do it
# in less time than the default one.
include(CheckLinkerFlag)
foreach(_twofold_linker lld gold)
  check_linker_flag(CXX "-fuse-ld=${_twofold_linker}" TWOFOLD_HAS_LD_${_twofold_linker})
  if(TWOFOLD_HAS_LD_${_twofold_linker})
    add_link_options("-fuse-ld=${_twofold_linker}")
    break()
  endif()
endforeach()

function(twofold_batch target)
  if(NOT TWOFOLD_BATCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(count 0)
  foreach(src IN LISTS sources)
    math(EXPR chunk "${count} / ${TWOFOLD_BATCH_SIZE}")
    math(EXPR count "${count} + 1")
    set_property(SOURCE "${src}" PROPERTY UNITY_GROUP "${target}_${chunk}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes a test fixture in an included file's anonymous namespace for one in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The headers nearly every source of the target includes, and the most expensive to parse.
function(twofold_precompile target)
  if(TWOFOLD_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
