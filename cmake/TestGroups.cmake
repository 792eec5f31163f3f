# CTest entries for a GoogleTest binary, read from its own list of tests after every build of it.
#
# By default one entry per suite: a sanitized test binary takes a good part of a second to start and
# to check for leaks at exit, which is most of what a short test costs, so the tests of a suite share
# one process; a failure still names the failing test in the entry's output. PER_TEST gives each test
# its own entry, for binaries of long runs that should spread over the cores. FIRST puts the binary's
# entries ahead of the others when CTest has no timings yet (a clean checkout), so that the longest
# runs do not start last.
#
# Used as a module: twofold_add_gtests(target [PER_TEST] [FIRST]). Run as a script by the build:
#   cmake -DEXE=... -DOUT=... -DMODE=suite|test -DCOST=N -DWORKDIR=... -P TestGroups.cmake

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(TWOFOLD_TEST_GROUPS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

  function(twofold_add_gtests target)
    cmake_parse_arguments(arg "PER_TEST;FIRST" "" "" ${ARGN})
    set(mode suite)
    if(arg_PER_TEST)
      set(mode test)
    endif()
    set(cost 0)
    if(arg_FIRST)
      set(cost 1000)
    endif()
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
      BYPRODUCTS "${list_file}"
      COMMAND "${CMAKE_COMMAND}" -DEXE=$<TARGET_FILE:${target}> -DOUT=${list_file} -DMODE=${mode}
              -DCOST=${cost} -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR} -P "${TWOFOLD_TEST_GROUPS_SCRIPT}"
      VERBATIM)
    # An unbuilt binary shows as one failing entry rather than as no tests at all.
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
    file(WRITE "${include_file}"
         "if(EXISTS \"${list_file}\")\n  include(\"${list_file}\")\nelse()\n"
         "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  endfunction()
  return()
endif()

cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${status}):\n${listing}\n${errors}")
endif()

# Parameters are printed after the names ("  # GetParam() = ..."), in any characters: drop them first.
string(REGEX REPLACE "[ \t]+#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(names "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(MODE STREQUAL "suite")
      list(APPEND names "${suite}")
    endif()
  elseif(line MATCHES "^  ([^ ]+)$" AND MODE STREQUAL "test")
    list(APPEND names "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

set(script "")
foreach(name IN LISTS names)
  if(MODE STREQUAL "suite")
    set(filter "${name}.*")
  else()
    set(filter "${name}")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] \"${EXE}\" [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" COST ${COST})\n")
  # A test that skips itself shows as skipped. A suite has no such mark: skipping one of its tests
  # must not hide another's failure, so it shows by its result and its output names the skipped.
  if(MODE STREQUAL "test")
    string(APPEND script
      "set_tests_properties([==[${name}]==] PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
