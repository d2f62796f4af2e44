# The real program's window branch, driven from outside with xdotool on the
# GUI tests' X server (Drivers/tests/gui_e2e.py); the ABAQUS stand-in
# (Drivers/tests/standin) runs CalculiX for the session's analyses.
if(NOT ZORVA3D_TESTS)
    return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
zorva_gui_display_fixture()
add_test(NAME gui_e2e.window
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/gui-test-launcher.sh ${PROJECT_BINARY_DIR}/Drivers
                 ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/Drivers/tests/gui_e2e.py $<TARGET_FILE:zorva3d>)
# Besides the start-up checks, a whole session (import, insertion, two
# CalculiX analyses, growth, save), its replay in batch mode and a second
# insertion run: minutes of solver work, so never beside another heavy test.
set_tests_properties(gui_e2e.window PROPERTIES
    TIMEOUT 1800
    LABELS heavy
    FIXTURES_REQUIRED zorva_display
    RESOURCE_LOCK "zorva_display;zorva_heavy"
    ENVIRONMENT "ZORVA3D_DISPLAY_FILE=${ZORVA3D_GUI_TEST_STATE}/display")

add_test(NAME gui_e2e.new_user
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/gui-test-launcher.sh ${PROJECT_BINARY_DIR}/Drivers
                 ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/Drivers/tests/gui_e2e_new_user.py
                 $<TARGET_FILE:zorva3d>)
# Four starts of the window: the solver's status box and its Cancel (the
# stand-in waits, CalculiX never runs), the divide import refused, every
# window of the menus opened and closed with no model and with one, and the
# divide import cropped with one insertion and one CalculiX analysis of the
# merged deck, after which the items that a crack and results enable open.
set_tests_properties(gui_e2e.new_user PROPERTIES
    TIMEOUT 1500
    LABELS heavy
    FIXTURES_REQUIRED zorva_display
    RESOURCE_LOCK "zorva_display;zorva_heavy"
    ENVIRONMENT "ZORVA3D_DISPLAY_FILE=${ZORVA3D_GUI_TEST_STATE}/display")
