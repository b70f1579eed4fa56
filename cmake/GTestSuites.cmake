# One CTest test per GoogleTest suite of a test program: each suite's cases run in one process
# (--gtest_filter=Suite.*), so that a program's start-up (a graphics device, fonts, a resource
# tree) is paid once per suite instead of once per case. The CTest name is the suite's name; the
# names of failing cases are in the output, in GoogleTest's "[  FAILED  ] Suite.Case" lines.
#
# cx_discover_suites(target LABEL label EXECUTOR script [ENVIRONMENT var=value...]
#                    [SLICES Suite=n...])
#   registers the suites once the program is built, like gtest_discover_tests. A suite named in
#   SLICES (a cycle check whose cases run too long for one test) becomes n + 1 CTest tests:
#   Suite/k-of-n runs the suite's cases on every n-th of their items (CX_CYCLE_SLICE=k/n), and
#   Suite/all, after them (a fixture), judges the claims over every item on the counts the slices
#   wrote and runs the cases that are not sliced (CX_CYCLE_SLICE=all/n; tests/cycle/cycle_slices.h).
# In script mode (-P) this file lists the program's suites and writes the CTest file.

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${EXECUTABLE} --gtest_list_tests
    WORKING_DIRECTORY ${WORKING_DIR}
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}")
  endif()
  # Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."); case
  # lines are indented.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[A-Za-z_][^ ]*\\.")
      string(REGEX REPLACE "\\.( .*)?$" "" suite "${line}")
      list(APPEND suites ${suite})
      set(cases_${suite} 0)
    elseif(line MATCHES "^  [^ ]" AND suite)
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()
  # The number of slices of each sliced suite.
  string(REPLACE "," ";" SLICES "${SLICES}")
  foreach(slices IN LISTS SLICES)
    string(REPLACE "=" ";" slices "${slices}")
    list(GET slices 0 sliced)
    list(GET slices 1 slices_${sliced})
  endforeach()
  set(script "")
  # add_test NAME with ENVIRONMENT and PROPERTIES (each a bracket argument) for the suite's cases.
  macro(add_suite_test name environment properties)
    string(APPEND script
      "add_test([==[${name}]==] [==[${RUNNER}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " LABELS [==[${LABEL}]==] ENVIRONMENT [==[${environment}]==] SKIP_RETURN_CODE 77"
      " TIMEOUT ${timeout} ${properties})\n")
  endmacro()
  # A suite's limit is 60 s a case, 300 s at least (for each slice too): a large suite on a loaded
  # machine is not cut short, and a hang is still caught.
  foreach(suite IN LISTS suites)
    math(EXPR timeout "${cases_${suite}} * 60")
    if(timeout LESS 300)
      set(timeout 300)
    endif()
    if(NOT slices_${suite})
      add_suite_test(${suite} "${ENVIRONMENT}" "")
      continue()
    endif()
    set(n ${slices_${suite}})
    set(slice_environment "${ENVIRONMENT};CX_CYCLE_SLICE_DIR=${WORKING_DIR}/cycle_slices")
    math(EXPR last "${n} - 1")
    foreach(k RANGE ${last})
      add_suite_test(${suite}/${k}-of-${n} "${slice_environment};CX_CYCLE_SLICE=${k}/${n}"
        "FIXTURES_SETUP [==[${suite}.slices]==]")
    endforeach()
    add_suite_test(${suite}/all "${slice_environment};CX_CYCLE_SLICE=all/${n}"
      "FIXTURES_REQUIRED [==[${suite}.slices]==]")
  endforeach()
  file(WRITE ${CTEST_FILE} "${script}")
  return()
endif()

set(_CX_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(cx_discover_suites target)
  cmake_parse_arguments(ARG "" "LABEL;EXECUTOR" "ENVIRONMENT;SLICES" ${ARGN})
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  string(REPLACE ";" "\\;" environment "${ARG_ENVIRONMENT}")
  # Suite=n pairs, comma-separated on the command line.
  string(REPLACE ";" "," slices "${ARG_SLICES}")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND}
            -D EXECUTABLE=$<TARGET_FILE:${target}>
            -D RUNNER=${ARG_EXECUTOR}
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -D LABEL=${ARG_LABEL}
            "-D" "ENVIRONMENT=${environment}"
            "-D" "SLICES=${slices}"
            -D CTEST_FILE=${ctest_file}
            -P ${_CX_SUITES_SCRIPT}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
