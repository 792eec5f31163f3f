# What keeps a clean build quick: sources compiled a few at a time (unity builds), the heavy library
# headers parsed once per target (precompiled headers), and a faster linker where one is installed.
#
# Unity groups follow folders: a file only ever shares a compilation with at most
# TWOFOLD_UNITY_GROUP_SIZE - 1 files of its own folder, so adding a file elsewhere never regroups it.
# Names in a file's anonymous namespace must therefore be unique within its folder; a clash shows as
# a redefinition error naming both files. TWOFOLD_UNITY=OFF compiles every file on its own.
option(TWOFOLD_UNITY "Compile each folder's sources a few at a time (faster clean builds)" ON)
set(TWOFOLD_UNITY_GROUP_SIZE 8 CACHE STRING "Most sources in one unity compilation")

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

function(twofold_unity target)
  if(NOT TWOFOLD_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(folder "")
  set(count 0)
  foreach(src IN LISTS sources)
    get_filename_component(dir "${src}" DIRECTORY)
    if(NOT dir STREQUAL folder)
      set(folder "${dir}")
      set(count 0)
    endif()
    math(EXPR chunk "${count} / ${TWOFOLD_UNITY_GROUP_SIZE}")
    math(EXPR count "${count} + 1")
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
    string(MAKE_C_IDENTIFIER "${rel}_${chunk}" group)
    set_property(SOURCE "${src}" PROPERTY UNITY_GROUP "${group}")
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
