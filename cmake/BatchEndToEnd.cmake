# Batch runs with a real solver: the ABAQUS stand-in (Drivers/tests/standin)
# hands the decks to CalculiX (ccx). The tests fail, not skip, without ccx.
if(NOT ZORVA3D_TESTS)
    return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_test(NAME batch_e2e.standin
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/abaqus_standin_test.py)

# Three batch runs of the zorva3d program with two CalculiX solutions of a
# 19,000-node block: minutes of work on every core it gets, so it never runs
# beside another heavy test.
add_test(NAME batch_e2e.run
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/batch_e2e.py $<TARGET_FILE:zorva3d>)
set_tests_properties(batch_e2e.run PROPERTIES TIMEOUT 900 LABELS heavy RESOURCE_LOCK zorva_heavy)

# The handbook formulas of the cracked-plate test against hand-worked values:
# no program, no solver.
add_test(NAME surface_crack_e2e.formulas
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/surface_crack_e2e.py --self-check)

# Cracks in plates under tension, each inserted, meshed and solved once with
# CalculiX and checked against the handbook; the cases that pass today (the
# script's CHECKED list; --all runs every case). A few cases side by side, two
# solver threads each.
add_test(NAME surface_crack_e2e.run
         COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/Drivers/tests/surface_crack_e2e.py $<TARGET_FILE:zorva3d>)
set_tests_properties(surface_crack_e2e.run PROPERTIES TIMEOUT 900 LABELS heavy RESOURCE_LOCK zorva_heavy)
