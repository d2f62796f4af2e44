# Run by CTest (through the include file of zorva_suite_tests): lists the
# suites of a GoogleTest executable and writes one CTest entry per suite.
#
# zorva_discover_suites(NAME <prefix> EXECUTABLE <file> WORKING_DIRECTORY <dir>
#                       EXCLUDE <Suite.Name;...> PER_TEST <Suite;...>
#                       SKIP_STATUS <gtest-skip-status.sh> OUTPUT <CTest file>)
# The entries run the executable through SKIP_STATUS, which exits 77 (the
# entries' SKIP_RETURN_CODE) for a passed run that skipped a test.

# GoogleTest's own rule: a suite or test is disabled when its name, or the part
# after a '/' of a parameterised one, starts with DISABLED_.
function(zorva_gtest_disabled name out)
    if(name MATCHES "^DISABLED_" OR name MATCHES "/DISABLED_")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(zorva_discover_suites)
    cmake_parse_arguments(ARG "" "NAME;EXECUTABLE;WORKING_DIRECTORY;SKIP_STATUS;OUTPUT" "EXCLUDE;PER_TEST" ${ARGN})
    set(list_filter)
    if(ARG_EXCLUDE)
        list(JOIN ARG_EXCLUDE ":" excluded)
        set(list_filter "--gtest_filter=-${excluded}")
    endif()
    execute_process(
        COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests ${list_filter}
        WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
        TIMEOUT 120
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Listing the tests of ${ARG_EXECUTABLE} failed (${result}):\n${output}\n${errors}")
    endif()

    # Line by line: "Suite." (perhaps "  # TypeParam = ...") opens a suite,
    # "  Name" (perhaps "  # GetParam() = ...") is one of its tests.
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(suites)
    set(suite)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ #]+)\\.( |$)")
            set(suite "${CMAKE_MATCH_1}")
            list(APPEND suites "${suite}")
            set(tests_${suite})
        elseif(suite AND line MATCHES "^  ([^ #]+)")
            list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
        endif()
    endforeach()

    set(script "# Written by zorva_discover_suites from ${ARG_EXECUTABLE}\n")
    set(run "sh [==[${ARG_SKIP_STATUS}]==] [==[${ARG_EXECUTABLE}]==]")
    foreach(suite IN LISTS suites)
        zorva_gtest_disabled("${suite}" suite_disabled)
        set(enabled 0)
        # (list(FIND), not IN_LIST: CTest reads this without the project's policies.)
        list(FIND ARG_PER_TEST "${suite}" at)
        set(per_test FALSE)
        if(at GREATER -1)
            set(per_test TRUE)
        endif()
        foreach(test IN LISTS tests_${suite})
            zorva_gtest_disabled("${test}" test_disabled)
            if(per_test AND NOT suite_disabled AND NOT test_disabled)
                string(APPEND script
                    "add_test([==[${ARG_NAME}.${suite}.${test}]==] ${run} "
                    "[==[--gtest_filter=${suite}.${test}]==])\n"
                    "set_tests_properties([==[${ARG_NAME}.${suite}.${test}]==] PROPERTIES "
                    "WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==] SKIP_RETURN_CODE 77)\n")
            elseif(suite_disabled OR test_disabled)
                # Named as gtest_discover_tests names it, and not run.
                string(REGEX REPLACE "^DISABLED_" "" shown_suite "${suite}")
                string(REGEX REPLACE "^DISABLED_" "" shown_test "${test}")
                set(shown "${shown_suite}.${shown_test}")
                string(APPEND script
                    "add_test([==[${shown}]==] [==[${ARG_EXECUTABLE}]==] "
                    "[==[--gtest_filter=${suite}.${test}]==] --gtest_also_run_disabled_tests)\n"
                    "set_tests_properties([==[${shown}]==] PROPERTIES DISABLED TRUE "
                    "WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==])\n")
            else()
                math(EXPR enabled "${enabled} + 1")
            endif()
        endforeach()
        if(enabled EQUAL 0 OR per_test)
            continue()
        endif()
        # The excluded tests of this suite stay out of its run.
        set(filter "${suite}.*")
        set(negative)
        foreach(test IN LISTS ARG_EXCLUDE)
            string(FIND "${test}" "${suite}." at)
            if(at EQUAL 0)
                list(APPEND negative "${test}")
            endif()
        endforeach()
        if(negative)
            list(JOIN negative ":" negative)
            string(APPEND filter "-${negative}")
        endif()
        string(APPEND script
            "add_test([==[${ARG_NAME}.${suite}]==] ${run} [==[--gtest_filter=${filter}]==])\n"
            "set_tests_properties([==[${ARG_NAME}.${suite}]==] PROPERTIES "
            "WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==] SKIP_RETURN_CODE 77)\n")
    endforeach()
    file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()
