# Batch runs with a real solver: the ABAQUS stand-in (Drivers/tests/standin)
# hands the decks to CalculiX (ccx). The tests fail, not skip, without ccx.
if(NOT ZORVA3D_TESTS)
    return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_test(NAME batch_e2e.standin
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/abaqus_standin_test.py)

# User growth-rate hooks in Python through three short batch runs, no solver:
# a stored growth history integrated with a hook that raises, and with a
# growth model whose FILE line names another file than the one loaded.
add_test(NAME batch_e2e.user_hooks
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/user_hook_e2e.py $<TARGET_FILE:zorva3d>)

# Three batch runs of the zorva3d program with two CalculiX solutions of a
# 19,000-node block: minutes of work on every core it gets, so it never runs
# beside another heavy test.
add_test(NAME batch_e2e.run
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/batch_e2e.py $<TARGET_FILE:zorva3d>)
set_tests_properties(batch_e2e.run PROPERTIES TIMEOUT 900 LABELS heavy RESOURCE_LOCK zorva_heavy)

# Eleven small ABAQUS decks of one feature each (boundary lines in order,
# repeated loads, face pressures, steps, equations, transforms, sets,
# names in other cases), each solved by CalculiX as given, as the program
# writes it back and as written with a penny crack: eleven short program
# runs and some forty solves of 1,100 to 8,300 nodes, four at a time.
add_test(NAME abaqus_features_e2e.run
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/abaqus_features_e2e.py
                 $<TARGET_FILE:zorva3d>)
set_tests_properties(abaqus_features_e2e.run PROPERTIES TIMEOUT 600 LABELS heavy RESOURCE_LOCK zorva_heavy)

# The cracked-plate test's handbook formulas against hand-worked values and
# its deck checks on small decks with known faults: no program, no solver.
add_test(NAME surface_crack_e2e.formulas
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/surface_crack_e2e.py --self-check)

# Cracks in plates under tension (surface, corner, edge and centre through
# cracks, a long surface crack, one growth step), each inserted, meshed and
# solved with CalculiX and checked against the handbook, their decks by their
# mesh: the script's CHECKED list (--all runs every case), one test for each of
# its groups. Three cases side by side, two solver threads each.
foreach(group surface through growth)
    add_test(NAME surface_crack_e2e.${group}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/surface_crack_e2e.py
                     $<TARGET_FILE:zorva3d> --group ${group})
    set_tests_properties(surface_crack_e2e.${group} PROPERTIES TIMEOUT 1500 LABELS heavy RESOURCE_LOCK zorva_heavy)
endforeach()

# Cracks in the meshes users bring: plates meshed by Gmsh and brick plates
# whose crack plane lies on a layer of mid-side nodes, each crack inserted,
# solved with CalculiX and checked against the handbook, its deck by its mesh
# and its pull: the script's CHECKED list (--all runs every case), one test
# for each group that has checked cases; the group radius sweeps the front
# template's radius (twelve cases on three shared plates and a plate with a
# hole).
foreach(group layers through surface growth radius)
    add_test(NAME gmsh_crack_e2e.${group}
             COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/gmsh_crack_e2e.py
                     $<TARGET_FILE:zorva3d> --group ${group})
    set_tests_properties(gmsh_crack_e2e.${group} PROPERTIES TIMEOUT 1500 LABELS heavy RESOURCE_LOCK zorva_heavy)
endforeach()

# The README's and the user's guide's blocks marked runnable, run as printed
# with the program and the solver stand-in on PATH: five small CalculiX runs;
# then the command reference's examples run on the README's analysed crack,
# seven runs grouped by what they need (one with a small CalculiX run of two
# surface cracks that merge), and the guide's Python
# user models are checked against the built-in Paris law, the grown front and
# the failure messages it gives (short runs on the analysed crack, no solver).
add_test(NAME docs.runnable_blocks
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/docs_blocks.py $<TARGET_FILE:zorva3d>
                 ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/guide.md)
set_tests_properties(docs.runnable_blocks PROPERTIES TIMEOUT 1200 LABELS heavy RESOURCE_LOCK zorva_heavy)

# A penny crack in a region cut out of a 12^3 block: the cut, the open with
# the global model, the insertion, the merged analysis and three growth steps
# merged at each step, all through CalculiX (four solutions of 23,000 to
# 27,000 nodes).
add_test(NAME cut_region_e2e.run
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/cut_region_e2e.py $<TARGET_FILE:zorva3d>)
set_tests_properties(cut_region_e2e.run PROPERTIES TIMEOUT 900 LABELS heavy RESOURCE_LOCK zorva_heavy)

# The installed program: cmake --install into a temporary prefix, then the
# installed zorva3d plays the README's example (two small CalculiX runs) from
# a directory of its own and loads a user extension with the installed
# Trivex module; its window, on the GUI tests' X server, opens the installed
# guide's page from the Help menu.
zorva_gui_display_fixture()
add_test(NAME install_e2e.readme_example
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/gui-test-launcher.sh ${PROJECT_BINARY_DIR}/Drivers
                 ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/install_e2e.py ${CMAKE_COMMAND}
                 ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/README.md)
set_tests_properties(install_e2e.readme_example PROPERTIES
    TIMEOUT 1200
    LABELS heavy
    FIXTURES_REQUIRED zorva_display
    RESOURCE_LOCK "zorva_display;zorva_heavy"
    ENVIRONMENT "ZORVA3D_DISPLAY_FILE=${ZORVA3D_GUI_TEST_STATE}/display")
