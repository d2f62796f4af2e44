# GUI tests: one Xvfb per test run, shared by every GUI test executable.
#
# zorva_gui_tests(<test target>) makes a GoogleTest executable a GUI test:
#  - it links gui_test_support (gui/framework/testing/GuiTest.h: the test
#    application, event pumping, typing and clicking, modal-dialog answers,
#    screenshots and golden-PNG comparison, and a fresh HOME and USERPROFILE
#    for every test);
#  - its discovered tests require the CTest fixture "zorva_display", whose
#    setup test starts Xvfb and whose cleanup test stops it, and take the
#    display one at a time (focus, grabs and screenshots of one server are
#    shared, so two tests at once could disturb each other);
#  - it runs through cmake/gui-test-launcher.sh, which sets DISPLAY to the
#    fixture's server and keeps the tests' profile directories and failed
#    captures in test-homes and test-output of the library's build folder.
# zorva_library(... GUI_TESTS) calls it for the library's <name>_tests.
set(ZORVA3D_GUI_TEST_STATE ${PROJECT_BINARY_DIR}/gui-test)

# zorva_x_server(<fixture> <state directory> <test prefix>): the CTest fixture
# <fixture> of one Xvfb of the build, started by the test <test prefix>.start
# and stopped by <test prefix>.stop; its display number is written to
# <state directory>/display for the test launcher. Tests that drive windows
# from outside while others run on another server (the program's own window
# walks, the GUI tests in one shuffled process) get a server of their own.
function(zorva_x_server fixture state prefix)
    get_property(done GLOBAL PROPERTY ZORVA3D_X_SERVER_${fixture})
    if(done)
        return()
    endif()
    set_property(GLOBAL PROPERTY ZORVA3D_X_SERVER_${fixture} TRUE)
    add_test(NAME ${prefix}.start
        COMMAND ${PROJECT_SOURCE_DIR}/cmake/xvfb-fixture.sh start ${state})
    add_test(NAME ${prefix}.stop
        COMMAND ${PROJECT_SOURCE_DIR}/cmake/xvfb-fixture.sh stop ${state})
    set_tests_properties(${prefix}.start PROPERTIES FIXTURES_SETUP ${fixture})
    set_tests_properties(${prefix}.stop PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()

function(zorva_gui_display_fixture)
    zorva_x_server(zorva_display ${ZORVA3D_GUI_TEST_STATE} gui.xvfb)
endfunction()

function(zorva_gui_tests target)
    zorva_gui_display_fixture()
    # Whole archive: the support library registers its per-test HOME listener
    # from a static initialiser that no test calls.
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,gui_test_support>")
    # The launcher, not ENVIRONMENT, sets the rest of the tests' environment:
    # the discovered tests take PROPERTIES as a flat list, so an ENVIRONMENT
    # of several variables keeps only its first.
    set_target_properties(${target} PROPERTIES
        CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/cmake/gui-test-launcher.sh;${CMAKE_CURRENT_BINARY_DIR}")
    # A test that meets an unexpected modal dialog waits for a click that
    # never comes; a short limit fails it in minutes instead of hanging the run.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES
            TIMEOUT 120
            FIXTURES_REQUIRED zorva_display
            RESOURCE_LOCK zorva_display
            ENVIRONMENT "ZORVA3D_DISPLAY_FILE=${ZORVA3D_GUI_TEST_STATE}/display")
endfunction()
