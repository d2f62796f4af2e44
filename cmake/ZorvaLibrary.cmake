# zorva_library(<name> [DEPENDS <targets>...] [SOURCE_DIRS <dirs>...])
# One static library per layout folder: every .cpp beside the CMakeLists.txt
# (and in further SOURCE_DIRS), headers included from the repository root.
# Tests: every .cpp in tests/ and in the tests/ subfolders named like the
# SOURCE_DIRS becomes one GoogleTest executable <name>_tests. A folder with no sources yet makes no
# library. Libraries outside gui/ are listed in the global property
# ZORVA3D_BATCH_LIBRARIES, in the order they are made, for the fuzz targets;
# those in gui/ in ZORVA3D_GUI_LIBRARIES.
# GUI_TESTS makes the tests GUI tests (cmake/ZorvaGuiTest.cmake): they run on
# the test X server with the GUI test support library.
# ONE_PROCESS_TESTS lists tests ("Suite.Name") that share a fixture built once
# per process and costly to build (a whole insertion and analysis): CTest runs
# them together as <name>_tests.one_process, where one process each would
# build the fixture once per test.
# The other tests of a library outside the GUI run one process per suite
# (cmake/ZorvaSuiteTests.cmake), but for the PER_TEST_SUITES ("Suite", or
# "Prefix/Suite" of a parameterised one), whose tests take long enough that
# they had better run side by side; GUI tests run one process per test.
include(${CMAKE_CURRENT_LIST_DIR}/ZorvaGuiTest.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZorvaSuiteTests.cmake)

function(zorva_library name)
    cmake_parse_arguments(ARG "GUI_TESTS" "" "DEPENDS;SOURCE_DIRS;TEST_DEPENDS;ONE_PROCESS_TESTS;PER_TEST_SUITES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(dir IN LISTS ARG_SOURCE_DIRS)
        file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${more})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_library(${name} STATIC ${sources})
    if(NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "/gui(/|$)")
        set_property(GLOBAL APPEND PROPERTY ZORVA3D_BATCH_LIBRARIES ${name})
    else()
        set_property(GLOBAL APPEND PROPERTY ZORVA3D_GUI_LIBRARIES ${name})
    endif()
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/gui(/|$)" AND CMAKE_BUILD_TYPE STREQUAL "Test")
        # The window code without optimisation in the test build: it
        # compiles in a fifth less time, and its tests, whose time goes to
        # the toolkit, the X server and the libraries below, run no slower.
        target_compile_options(${name} PRIVATE -O0)
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    if(ZORVA3D_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    endif()

    if(ZORVA3D_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
        foreach(dir IN LISTS ARG_SOURCE_DIRS)
            file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${dir}/*.cpp)
            list(APPEND test_sources ${more})
        endforeach()
        if(test_sources)
            add_executable(${name}_tests ${test_sources})
            target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPENDS}
                GTest::gtest GTest::gtest_main GTest::gmock)
            if(CMAKE_BUILD_TYPE STREQUAL "Test")
                # The test sources themselves without optimisation: under the
                # sanitizers that halves the cost of compiling them, which was
                # a third of a cold test run; the code under test stays -O1.
                target_compile_options(${name}_tests PRIVATE -O0)
            endif()
            target_compile_definitions(${name}_tests PRIVATE
                ZORVA3D_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
                ZORVA3D_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
            if(ZORVA3D_UNITY)
                # Test files are heavy to compile (GoogleTest under the
                # sanitizers); batching them halves a cold build. Sixteen
                # to a unit rather than eight: the GoogleTest and fixture code
                # each unit compiles again is then compiled half as often,
                # which takes an eighth off the test units' compile time.
                set_target_properties(${name}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
                # A fixture in a test file's anonymous namespace is only local
                # to that file; batched into one unit, GCC takes the batch as the
                # main file and warns about every TEST_F derived from it.
                target_compile_options(${name}_tests PRIVATE -Wno-subobject-linkage)
            endif()
            if(ARG_GUI_TESTS)
                zorva_gui_tests(${name}_tests)
            else()
                if(ARG_ONE_PROCESS_TESTS)
                    list(JOIN ARG_ONE_PROCESS_TESTS ":" together)
                    add_test(NAME ${name}_tests.one_process
                        COMMAND sh ${ZORVA3D_SKIP_STATUS_SCRIPT} $<TARGET_FILE:${name}_tests> --gtest_filter=${together}
                        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
                    set_tests_properties(${name}_tests.one_process PROPERTIES SKIP_RETURN_CODE 77)
                endif()
                zorva_suite_tests(${name}_tests WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                    EXCLUDE ${ARG_ONE_PROCESS_TESTS} PER_TEST ${ARG_PER_TEST_SUITES})
            endif()
        endif()
    endif()
endfunction()
