# The real program's window branch, driven from outside with xdotool
# (Drivers/tests/gui_e2e.py); the ABAQUS stand-in (Drivers/tests/standin)
# runs CalculiX for the session's analyses. These runs spend most of their
# time waiting for the program (a window to show, the program to go idle):
# they have an X server of their own, taken by one run at a time, so that the
# GUI tests go on on theirs meanwhile, and they do not hold the heavy tests'
# lock, so that a batch run's solver work fills the time they wait.
if(NOT ZORVA3D_TESTS)
    return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZORVA3D_GUI_E2E_STATE ${PROJECT_BINARY_DIR}/gui-test-e2e)
zorva_x_server(zorva_display_e2e ${ZORVA3D_GUI_E2E_STATE} gui_e2e.xvfb)
add_test(NAME gui_e2e.window
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/gui-test-launcher.sh ${PROJECT_BINARY_DIR}/Drivers
                 ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/Drivers/tests/gui_e2e.py $<TARGET_FILE:zorva3d>)
# Besides the start-up checks, a whole session (import, insertion, two
# CalculiX analyses, growth, save), its replay in batch mode and a second
# insertion run.
set_tests_properties(gui_e2e.window PROPERTIES
    TIMEOUT 1800
    LABELS heavy
    FIXTURES_REQUIRED zorva_display_e2e
    RESOURCE_LOCK zorva_display_e2e
    ENVIRONMENT "ZORVA3D_DISPLAY_FILE=${ZORVA3D_GUI_E2E_STATE}/display")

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
    FIXTURES_REQUIRED zorva_display_e2e
    RESOURCE_LOCK zorva_display_e2e
    ENVIRONMENT "ZORVA3D_DISPLAY_FILE=${ZORVA3D_GUI_E2E_STATE}/display")
