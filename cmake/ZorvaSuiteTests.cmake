# zorva_suite_tests(<test target> WORKING_DIRECTORY <dir> [EXCLUDE <Suite.Name>...]
#                   [PER_TEST <Suite>...])
#
# One CTest entry per GoogleTest suite, <target>.<Suite>, running the suite's
# tests in one process (--gtest_filter=<Suite>.*). A sanitized test process
# costs far more to start than most tests take to run, so one process per test
# made the process starts most of a test run's CPU time. The suites are listed
# when CTest runs, from the built executable, the way gtest_discover_tests'
# PRE_TEST mode does (cmake/ZorvaSuiteDiscovery.cmake); a disabled test keeps a
# disabled entry of its own. The EXCLUDE tests get no entry here (they run
# elsewhere, e.g. together in zorva_library's one_process entry). The PER_TEST
# suites keep one entry per test, <target>.<Suite>.<Name>: their tests take
# many seconds each, so a process start is nothing beside them, and one entry
# each lets CTest run them side by side instead of one after another.
# Every entry runs through cmake/gtest-skip-status.sh, so that an entry whose
# run skipped a test (GTEST_SKIP) shows as skipped, and one that failed still
# fails. GUI tests do not come here: each of them needs a process and a HOME
# of its own.
set(ZORVA3D_SUITE_DISCOVERY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZorvaSuiteDiscovery.cmake)
set(ZORVA3D_SKIP_STATUS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gtest-skip-status.sh)

function(zorva_suite_tests target)
    cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "EXCLUDE;PER_TEST" ${ARGN})
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(tests_file ${base}_suites.cmake)
    set(include_file ${base}_suites_include.cmake)
    string(CONCAT content
        "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
        "  if(NOT EXISTS \"${tests_file}\" OR\n"
        "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
        "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
        "    include(\"${ZORVA3D_SUITE_DISCOVERY_SCRIPT}\")\n"
        "    zorva_discover_suites(\n"
        "      NAME [==[${target}]==]\n"
        "      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
        "      WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]\n"
        "      EXCLUDE [==[${ARG_EXCLUDE}]==]\n"
        "      PER_TEST [==[${ARG_PER_TEST}]==]\n"
        "      SKIP_STATUS [==[${ZORVA3D_SKIP_STATUS_SCRIPT}]==]\n"
        "      OUTPUT [==[${tests_file}]==])\n"
        "  endif()\n"
        "  include(\"${tests_file}\")\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

if(ZORVA3D_TESTS)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME suite_tests.skip_status
             COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/scripts/tests/gtest_skip_status_test.py)
endif()
